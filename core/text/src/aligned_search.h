#pragma once
// Finding character-aligned matches fast, in either working encoding.
//
// GBK: counting from where a scan begins, the first byte of every maximal run
// of bytes >= 0x80 is a character start, so a position is a character start
// exactly when the run of such bytes right before it (inside the scanned part)
// has even length. A candidate from a plain substring search is therefore a
// real match when that run is even, which needs only a short look back.
//
// UTF-8: a character starts at every byte that is not 10xxxxxx, wherever the
// scan began, so a candidate is a real match when its first byte is not one.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "mirelant/text/encoding.h"
#include "mirelant/text/text.h"

namespace mirelant::detail {

using mirelant::IsLeadByte;

inline bool IsUtf8Tail(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character rules of the two working encodings.
struct GbkRule {
  // Whether p starts a character, given that boundary (<= p) starts one.
  static bool IsCharStart(std::string_view text, std::size_t boundary, std::size_t p) {
    std::size_t run = 0;
    while (p > boundary && IsLeadByte(text[p - 1])) {
      --p;
      ++run;
    }
    return run % 2 == 0;
  }
  static std::size_t CharacterSize(std::string_view text, std::size_t i) {
    return mirelant::CharacterSize(text, i);
  }
  // A character start at or before p from which a scan pairs as from the
  // text's first byte: after the last byte below 0x80 before p.
  static std::size_t StartBefore(std::string_view text, std::size_t p) {
    while (p > 0 && IsLeadByte(text[p - 1])) --p;
    return p;
  }
};

struct Utf8Rule {
  static bool IsCharStart(std::string_view text, std::size_t, std::size_t p) {
    return !IsUtf8Tail(text[p]);
  }
  static std::size_t CharacterSize(std::string_view text, std::size_t i) {
    std::size_t size = 1;
    while (i + size < text.size() && IsUtf8Tail(text[i + size])) ++size;
    return size;
  }
  static std::size_t StartBefore(std::string_view, std::size_t p) { return p; }
};

// Calls f with the rule of a working encoding (UTF-16 is worked on as UTF-8).
template <typename F>
decltype(auto) WithRule(Encoding working, F&& f) {
  if (working == Encoding::kGbk) return f(GbkRule{});
  return f(Utf8Rule{});
}

// Searches text for character-aligned occurrences of a non-empty target. The
// scan (and, in GBK, the pairing of two-byte characters) begins at `from`.
template <typename Rule = GbkRule>
class AlignedSearcher {
 public:
  AlignedSearcher(std::string_view text, std::string_view target, std::size_t from)
      : text_(text), target_(target), boundary_(from), pos_(from) {}

  // The next aligned match at or after the current position, or npos. The
  // position then stays at the match: call SkipMatch or StepOver to go on.
  std::size_t Next() {
    const std::size_t n = text_.size();
    const std::size_t m = target_.size();
    while (pos_ + m <= n) {
      const void* hit = memmem(text_.data() + pos_, n - pos_, target_.data(), m);
      if (hit == nullptr) {
        pos_ = n;
        return std::string_view::npos;
      }
      const std::size_t p = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
      if (Rule::IsCharStart(text_, boundary_, p)) {
        boundary_ = p;
        pos_ = p;
        return p;
      }
      // In GBK p is the second byte of a pair, so p + 1 starts a character.
      boundary_ = p + 1;
      pos_ = p + 1;
    }
    pos_ = n;
    return std::string_view::npos;
  }

  // Goes on after the match just found; pairing starts afresh there.
  void SkipMatch() {
    pos_ += target_.size();
    boundary_ = pos_;
  }

  // Goes on with the character after the match's first one (overlapping matches).
  void StepOver() {
    pos_ += Rule::CharacterSize(text_, pos_);
    boundary_ = pos_;
  }

 private:
  std::string_view text_;
  std::string_view target_;
  std::size_t boundary_;  // a known character start at or before pos_
  std::size_t pos_;
};

}  // namespace mirelant::detail
