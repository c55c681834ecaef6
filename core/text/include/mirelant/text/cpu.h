#pragma once
// The one place for CPU-specific code: SIMD block scans, memory prefetches
// and the byte-search engine. Every routine here has a portable path; builds
// stay portable (no -march), and wider instructions are picked at run time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "mirelant/text/bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirelant::detail {

// A hint that the cache line holding p is needed soon.
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Whether none of the eight bytes at p has its high bit set.
inline bool EightAscii(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return (v & 0x8080808080808080ull) == 0;
}

// The 128-bit product of a and b, its two halves folded together by XOR, from
// four 32-bit products: what MultiplyFold does where the compiler has no
// 128-bit integers.
inline std::uint64_t MultiplyFoldPortable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  const std::uint64_t cross = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFu) + lo_hi;
  const std::uint64_t low = (cross << 32) | (lo_lo & 0xFFFFFFFFu);
  const std::uint64_t high = hi_hi + (hi_lo >> 32) + (cross >> 32);
  return low ^ high;
}

// The 128-bit product of a and b, its two halves folded together by XOR.
inline std::uint64_t MultiplyFold(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;
  const Wide r = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
#else
  return MultiplyFoldPortable(a, b);
#endif
}

// Bits of one 64-byte block at p: bytes of 0x80 and above, CRs, LFs, and LFs
// one byte further on (so bit j of cr & lf_next marks a CR LF starting at j).
// Reads 65 bytes.
struct BlockMasks {
  std::uint64_t high, cr, lf, lf_next;
};

#if defined(__SSE2__)
inline std::uint64_t Mask16(__m128i v, int shift) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << shift;
}
#endif

inline BlockMasks MasksOf(const char* p) {
  BlockMasks m{0, 0, 0, 0};
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (int k = 0; k < 4; ++k) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
    m.high |= Mask16(here, 16 * k);
    m.cr |= Mask16(_mm_cmpeq_epi8(here, cr), 16 * k);
    m.lf |= Mask16(_mm_cmpeq_epi8(here, lf), 16 * k);
    m.lf_next |= Mask16(_mm_cmpeq_epi8(next, lf), 16 * k);
  }
#else
  for (int j = 0; j < 64; ++j) {
    const std::uint64_t bit = std::uint64_t{1} << j;
    if (static_cast<unsigned char>(p[j]) >= 0x80) m.high |= bit;
    if (p[j] == '\r') m.cr |= bit;
    if (p[j] == '\n') m.lf |= bit;
    if (p[j + 1] == '\n') m.lf_next |= bit;
  }
#endif
  return m;
}

// Bits of one 64-byte block at p for checking UTF-8: bytes 0x80-0xBF (tails),
// 0xC0 and above (leads), 0xE0 and above, 0xF0 and above; bytes no UTF-8 holds
// (0xC0, 0xC1, 0xF5 and above); and the leads whose second byte has a narrower
// range (0xE0, 0xED, 0xF0, 0xF4). Reads 64 bytes.
struct Utf8Masks {
  std::uint64_t tail, lead, lead3, lead4, invalid, narrow;
};

inline Utf8Masks Utf8MasksOf(const char* p) {
  Utf8Masks m{0, 0, 0, 0, 0, 0};
#if defined(__SSE2__)
  // As signed bytes: tails are -128 to -65, leads -64 to -1; the sign bits
  // are the bytes of 0x80 and above.
  const auto at = [](int v) { return _mm_set1_epi8(static_cast<char>(v)); };
  std::uint64_t high = 0, from_e0 = 0, from_f0 = 0, from_f5 = 0, c0_c1 = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const int shift = 16 * k;
    high |= Mask16(v, shift);
    m.tail |= Mask16(_mm_cmplt_epi8(v, at(-64)), shift);
    from_e0 |= Mask16(_mm_cmpgt_epi8(v, at(-33)), shift);
    from_f0 |= Mask16(_mm_cmpgt_epi8(v, at(-17)), shift);
    from_f5 |= Mask16(_mm_cmpgt_epi8(v, at(-12)), shift);
    c0_c1 |= Mask16(_mm_cmpeq_epi8(_mm_and_si128(v, at(-2)), at(-64)), shift);
    m.narrow |=
        Mask16(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, at(-32)), _mm_cmpeq_epi8(v, at(-19))),
                            _mm_or_si128(_mm_cmpeq_epi8(v, at(-16)), _mm_cmpeq_epi8(v, at(-12)))),
               shift);
  }
  m.lead = high & ~m.tail;
  m.lead3 = high & from_e0;
  m.lead4 = high & from_f0;
  m.invalid = (high & from_f5) | c0_c1;
#else
  for (int j = 0; j < 64; ++j) {
    const std::uint64_t bit = std::uint64_t{1} << j;
    const auto b = static_cast<unsigned char>(p[j]);
    if (b >= 0x80 && b < 0xC0) m.tail |= bit;
    if (b >= 0xC0) m.lead |= bit;
    if (b >= 0xE0) m.lead3 |= bit;
    if (b >= 0xF0) m.lead4 |= bit;
    if (b == 0xC0 || b == 0xC1 || b >= 0xF5) m.invalid |= bit;
    if (b == 0xE0 || b == 0xED || b == 0xF0 || b == 0xF4) m.narrow |= bit;
  }
#endif
  return m;
}

// Every CR LF byte pair in text, aligned to characters or not.
std::size_t CountCrLfPairs(std::string_view text);

// The scans behind FindByte and FindBytes: byte in a text of at least 16
// bytes, and a target of at least two bytes, no longer than the text.
std::size_t FindByteInLongText(std::string_view text, char byte);
std::size_t FindLongTarget(std::string_view text, std::string_view target);

// The first occurrence of byte in text, or npos. The core's byte searches go
// through this and FindBytes rather than the C library's memchr and memmem:
// not every system has memmem, and some C libraries look at one byte at a
// time. Inline for the short texts of single lines: their first 16 bytes, or
// the whole of up to 32, are looked at here.
inline std::size_t FindByte(std::string_view text, char byte) {
  const char* const p = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i wanted = _mm_set1_epi8(byte);
    const auto first = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(wanted, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))));
    if (first != 0) return static_cast<std::size_t>(std::countr_zero(first));
    if (n > 32) return FindByteInLongText(text, byte);
    const auto last = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(wanted, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)))));
    return last != 0 ? n - 16 + static_cast<std::size_t>(std::countr_zero(last))
                     : std::string_view::npos;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == byte) return i;
  }
  return std::string_view::npos;
}

// The first byte-wise occurrence of a non-empty target in text, aligned to
// characters or not, or npos: close to the speed of reading the text.
inline std::size_t FindBytes(std::string_view text, std::string_view target) {
  if (target.size() > text.size()) return std::string_view::npos;
  if (target.size() == 1) return FindByte(text, target.front());
  return FindLongTarget(text, target);
}

}  // namespace mirelant::detail
