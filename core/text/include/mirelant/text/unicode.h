#pragma once
// UTF-8 checks and the conversion between UTF-16 and UTF-8, by hand.
//
// The conversion is lossless for any sequence of 16-bit units: a surrogate
// that has no partner is kept as the three-byte form of its own value, and
// turned back into that unit on the way out, so a file round-trips byte for
// byte even when it is not well-formed UTF-16.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mirelant/text/text.h"

namespace mirelant {

// True when bytes are valid UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF) and hold at least one multi-byte sequence.
bool IsUtf8WithMultibyte(TextView bytes);

// True when bytes are valid UTF-8 as above, ASCII alone included (a text typed
// on a command line).
bool IsUtf8(TextView bytes);

// The same check over text that comes a piece at a time: a sequence may be cut
// between pieces.
class Utf8Checker {
 public:
  void Feed(TextView piece);
  // After the last piece.
  bool IsUtf8WithMultibyte() const { return valid_ && multibyte_ && pending_.empty(); }
  bool still_valid() const { return valid_; }
  // Valid so far with a multi-byte sequence, a sequence cut at the end aside.
  bool SoFarUtf8WithMultibyte() const { return valid_ && multibyte_; }
  // Takes in the check of the text right after the pieces fed here (begun
  // where a character starts).
  void Join(const Utf8Checker& later);

 private:
  std::string pending_;  // the start of a sequence the last piece cut
  bool valid_ = true;
  bool multibyte_ = false;
};

// UTF-8 of UTF-16 units in the given byte order. An odd last byte has no unit
// and is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian);

// Appends the UTF-16 form of utf8 in the given byte order. A byte that starts
// no well-formed sequence becomes U+FFFD.
void AppendUtf16(std::string& out, TextView utf8, bool big_endian);

// The same two conversions over UTF-16 units, for the system's own wide
// strings (paths and command lines on Windows).
std::string Utf16UnitsToUtf8(std::u16string_view units);
std::u16string Utf8ToUtf16Units(TextView utf8);

// The well-formed UTF-8 sequence at position i: its code point and its size
// in bytes, or size 0 when none starts there.
struct Utf8Sequence {
  std::uint32_t code_point = 0;
  std::size_t size = 0;
};
Utf8Sequence Utf8SequenceAt(TextView utf8, std::size_t i);

// Appends the UTF-8 form of a code point (of a surrogate: the three-byte form
// of its own value).
void AppendUtf8(std::string& out, std::uint32_t code_point);

}  // namespace mirelant
