#pragma once
// The one place for CPU-specific code: SIMD block scans, memory prefetches
// and the byte-search engine. Every routine here has a portable path; builds
// stay portable (no -march), and wider instructions are picked at run time.

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Every CR LF byte pair in text, aligned to characters or not.
std::size_t CountCrLfPairs(std::string_view text);

// The first byte-wise occurrence of a non-empty target in text, aligned to
// characters or not, or npos: close to the speed of reading the text.
std::size_t FindBytes(std::string_view text, std::string_view target);

}  // namespace mirelant::detail
