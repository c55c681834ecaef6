#pragma once
// The byte rules of the text encoding, stated once. The fast line walker and
// the substring search are written over an encoding type with this shape, so
// that another encoding can stand beside GBK without copies of them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirelant {

// GBK as this system reads it: a byte of 0x80 or above starts a two-byte
// character together with the byte after it, whatever that byte is; only as
// the very last byte of a text does it stand alone. Every other byte is a
// character of its own. Nothing checks that a pair is valid GBK.
struct Gbk {
  // Full-width forms: 0xA3 0xA1 to 0xA3 0xFE are the ASCII characters 0x21 to
  // 0x7E (second byte minus kFullWidthOffset); 0xA1 0xA1 is the full-width
  // space, 0xA1 0xAB a tilde, 0xA1 0xEE and 0xA1 0xEF asterisks.
  static constexpr unsigned char kFullWidthAsciiLead = 0xA3;
  static constexpr unsigned char kFullWidthAsciiFirst = 0xA1;
  static constexpr unsigned char kFullWidthAsciiLast = 0xFE;
  static constexpr unsigned char kFullWidthOffset = 0x80;
  static constexpr unsigned char kSymbolLead = 0xA1;
  static constexpr unsigned char kSpaceTrail = 0xA1;  // 0xA1 0xA1
  static constexpr unsigned char kTildeTrail = 0xAB;
  static constexpr unsigned char kAsteriskTrails[2] = {0xEE, 0xEF};
  static constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

  // True for a byte that, where a character starts, takes the next byte with it.
  static constexpr bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

  // Bytes of the character that starts at position i (0-based): 2 for a lead
  // byte with a byte after it, else 1.
  static constexpr std::size_t CharSize(std::string_view text, std::size_t i) {
    return IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
  }

  // Whether position p starts a character, when boundary (at or before p) is
  // known to start one. Every byte below 0x80 ends a character, so counting
  // from the first byte of a run of lead bytes, its pairs end at every second
  // byte: p starts a character exactly when the run of lead bytes right before
  // it (from boundary on) has even length.
  static constexpr bool IsCharStart(std::string_view text, std::size_t boundary, std::size_t p) {
    std::size_t run = 0;
    while (p > boundary && IsLeadByte(text[p - 1])) {
      --p;
      ++run;
    }
    return run % 2 == 0;
  }

  // A character start after position p, where p starts no character: p is
  // then the second byte of a pair.
  static constexpr std::size_t NextStartAfterInner(std::size_t p) { return p + 1; }

  // A character start at or before p from which pairing runs as from the
  // text's first byte: just after the last byte below 0x80 before p.
  static constexpr std::size_t ScanStartBefore(std::string_view text, std::size_t p) {
    while (p > 0 && IsLeadByte(text[p - 1])) --p;
    return p;
  }

  // The same rule for 64 bytes at once, for the bytes below 0x80 (the line
  // walker asks it about CRs). lead has bit j set for a byte of 0x80 or above
  // at j. carry is 1 when the block before ended inside a run of lead bytes of
  // odd length so far, and is set for the next block. Gives bit j set where
  // byte j follows a run of lead bytes of odd length: it is then the second
  // byte of a pair and starts no character. (Bits inside runs say nothing.)
  //
  // A run from s to e - 1 pairs up as (s, s+1), (s+2, s+3), ...; its length
  // e - s is odd exactly when s and e differ in parity. Adding a run's start
  // bit to lead carries through the run and leaves a 1 at e. Runs that start
  // at even and at odd bits are added apart, so each end is tested against
  // its start's parity. Worked on 8 bits (bit 0 first, carry 0):
  //
  //   bit                       0  1  2  3  4  5  6  7
  //   bytes                     a  L  L  L  b  L  L  c    (L: lead byte)
  //   lead                      0  1  1  1  0  1  1  0
  //   starts                    0  1  0  0  0  1  0  0    lead & ~(lead << 1)
  //   odd_starts                0  1  0  0  0  1  0  0    (even_starts: none)
  //   lead + odd_starts         0  0  0  0  1  0  0  1    a 1 just past each run
  //   odd_carry_ends            0  0  0  0  1  0  0  1    ... & ~lead
  //   & kEven: the result       0  0  0  0  1  0  0  0
  //
  // The run at 1-3 (odd start, length 3) ends at 4, an even bit: byte b is
  // the second byte of the pair (3, 4). The run at 5-6 (length 2) ends at 7,
  // an odd bit: byte c starts a character. A run still open at bit 63 that
  // started at an odd bit has odd length so far; its carry makes bit 0 of the
  // next block count as an odd start.
  static constexpr std::uint64_t SecondBytesAfterRuns(std::uint64_t lead, std::uint64_t& carry) {
    constexpr std::uint64_t kEven = 0x5555555555555555ull;
    constexpr std::uint64_t kOdd = ~kEven;
    const std::uint64_t starts = lead & ~(lead << 1);
    // A run carried over from the last block starts, for the parity, one
    // before bit 0.
    const std::uint64_t even_start_mask = kEven ^ carry;
    const std::uint64_t even_starts = starts & even_start_mask;
    const std::uint64_t odd_starts = starts & ~even_start_mask;
    const std::uint64_t even_carries = lead + even_starts;
    const std::uint64_t odd_sum = lead + odd_starts;
    const bool ends_odd = odd_sum < lead;  // the addition carried out of bit 63
    const std::uint64_t odd_carries = odd_sum | carry;
    carry = ends_odd ? 1 : 0;
    const std::uint64_t even_carry_ends = even_carries & ~lead;
    const std::uint64_t odd_carry_ends = odd_carries & ~lead;
    return (even_carry_ends & kOdd) | (odd_carry_ends & kEven);
  }

  // Bytes to skip after the last whole block: 1 when its carry says the next
  // byte is the second byte of a pair.
  static constexpr std::size_t SkipAfterBlocks(std::uint64_t carry) { return carry; }
};

// UTF-8 as this system reads it: a character starts at every byte that is not
// 10xxxxxx, wherever a scan begins, and runs to the next such byte. CR and LF
// never occur inside a character, so every one of them counts. Nothing checks
// that a sequence is well-formed.
struct Utf8 {
  static constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000

  static constexpr bool IsTail(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

  static constexpr std::size_t CharSize(std::string_view text, std::size_t i) {
    std::size_t size = 1;
    while (i + size < text.size() && IsTail(text[i + size])) ++size;
    return size;
  }

  static constexpr bool IsCharStart(std::string_view text, std::size_t, std::size_t p) {
    return !IsTail(text[p]);
  }

  static constexpr std::size_t NextStartAfterInner(std::size_t p) { return p + 1; }

  static constexpr std::size_t ScanStartBefore(std::string_view, std::size_t p) { return p; }

  static constexpr std::uint64_t SecondBytesAfterRuns(std::uint64_t, std::uint64_t&) { return 0; }

  static constexpr std::size_t SkipAfterBlocks(std::uint64_t) { return 0; }
};

// Which encoding a text file is in, and which line end it uses.
enum class Encoding { kGbk, kUtf8, kUtf16Le, kUtf16Be };
enum class LineEnd { kCrLf, kLf };

// The encoding a run works in: UTF-16 is worked on as UTF-8.
inline Encoding WorkingEncoding(Encoding e) { return e == Encoding::kGbk ? e : Encoding::kUtf8; }

// "\r\n" or "\n".
constexpr std::string_view LineBreakOf(LineEnd line_end) {
  return line_end == LineEnd::kLf ? "\n" : "\r\n";
}

// Calls f with the encoding type (Gbk or Utf8) of a working encoding.
template <typename F>
decltype(auto) WithEncoding(Encoding working, F&& f) {
  if (working == Encoding::kGbk) return f(Gbk{});
  return f(Utf8{});
}

}  // namespace mirelant
