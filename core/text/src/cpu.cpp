#include "mirelant/text/cpu.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MIRELANT_AVX2_SEARCH 1
#endif

namespace mirelant::detail {

std::size_t CountCrLfPairs(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Byte counters: a match subtracts -1 from its lane; lanes are summed before
  // they can overflow.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 17 <= n) {
    __m128i lanes = _mm_setzero_si128();
    for (int k = 0; k < 255 && i + 17 <= n; ++k, i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      lanes =
          _mm_sub_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf)));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i + 1 < n; ++i) count += (p[i] == '\r') & (p[i + 1] == '\n');
  return count;
}

namespace {

std::size_t OffsetOf(const void* hit, const char* base) {
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - base);
}

#if defined(MIRELANT_AVX2_SEARCH)
__attribute__((target("avx2"))) inline __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(at));
}

// A target of at least two bytes by the first-and-last-byte filter: 64
// candidate positions per step, and only those whose first and last bytes
// both fit are compared in full. On large texts this runs 3 to 10 times as
// fast as the C library's memmem, which is left the last few bytes.
__attribute__((target("avx2"))) std::size_t FindBytesAvx2(std::string_view text,
                                                          std::string_view target) {
  const char* const s = text.data();
  const std::size_t m = target.size();
  const std::size_t end = text.size() - m + 1;  // candidate starts are [0, end)
  const __m256i first = _mm256_set1_epi8(target.front());
  const __m256i last = _mm256_set1_epi8(target.back());
  std::size_t i = 0;
  for (; i + 64 <= end; i += 64) {
    const __m256i hit0 = _mm256_and_si256(_mm256_cmpeq_epi8(first, Load32(s + i)),
                                          _mm256_cmpeq_epi8(last, Load32(s + i + m - 1)));
    const __m256i hit1 = _mm256_and_si256(_mm256_cmpeq_epi8(first, Load32(s + i + 32)),
                                          _mm256_cmpeq_epi8(last, Load32(s + i + m - 1 + 32)));
    const __m256i any = _mm256_or_si256(hit0, hit1);
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t mask =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(hit0)) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hit1))) << 32;
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(mask));
      if (std::memcmp(s + p + 1, target.data() + 1, m - 2) == 0) return p;
    }
  }
  const std::size_t tail = OffsetOf(memmem(s + i, text.size() - i, target.data(), m), s + i);
  return tail == std::string_view::npos ? tail : i + tail;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

std::size_t FindBytes(std::string_view text, std::string_view target) {
  if (target.size() > text.size()) return std::string_view::npos;
  if (target.size() == 1) {
    return OffsetOf(std::memchr(text.data(), target.front(), text.size()), text.data());
  }
#if defined(MIRELANT_AVX2_SEARCH)
  if (HasAvx2()) return FindBytesAvx2(text, target);
#endif
  return OffsetOf(memmem(text.data(), text.size(), target.data(), target.size()), text.data());
}

}  // namespace mirelant::detail
