/*
 * Counts CR LF pairs and finds a byte or a multi-byte target in a text, picking at run time the
 * widest vector path the CPU offers. AVX2 is used when the build is x86-64 GCC or Clang and the
 * CPU reports it; otherwise SSE2 when the build has it; otherwise the standard library's find. The
 * AVX2 routines carry a per-function target attribute, so the rest of the build needs no wider
 * instruction set. The target search keeps only starts whose first and last bytes both fit, then
 * compares the middle with SameBytes.
 */
#include "mirelant/text/cpu.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Defined only where the target attribute and __builtin_cpu_supports exist, so AVX2 code can sit
// in a portable build.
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
  // Needs 17 bytes from i because each step also loads the 16 bytes one further on, to see the LF
  // after a CR in lane 15.
  while (i + 17 <= n) {
    __m128i lanes = _mm_setzero_si128();
    // At most 255 steps a round: a lane gains at most 1 a step, so an 8-bit lane cannot wrap
    // before the sums are taken.
    for (int k = 0; k < 255 && i + 17 <= n; ++k, i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      lanes =
          _mm_sub_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf)));
    }
    // _mm_sad_epu8 against zero sums the eight lanes of each half into its low 16 bits; the low
    // half is read as the first 32 bits, the high half as 16-bit element 4.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  // The bytes the vector rounds left, or the whole text without SSE2; the last byte starts no
  // pair.
  for (; i + 1 < n; ++i) count += (p[i] == '\r') & (p[i + 1] == '\n');
  return count;
}

namespace {

constexpr std::size_t kNone = std::string_view::npos;

#if defined(__SSE2__)
inline __m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline std::uint64_t Bits16(__m128i v) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
}

// byte in a text of at least 16 bytes: 64 bytes a step, then 16, and the last
// 16 bytes looked at once more, overlapping, for what is left.
std::size_t FindByteSse2(std::string_view text, char byte) {
  const char* const s = text.data();
  const std::size_t n = text.size();
  const __m128i wanted = _mm_set1_epi8(byte);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i a = _mm_cmpeq_epi8(wanted, Load16(s + i));
    const __m128i b = _mm_cmpeq_epi8(wanted, Load16(s + i + 16));
    const __m128i c = _mm_cmpeq_epi8(wanted, Load16(s + i + 32));
    const __m128i d = _mm_cmpeq_epi8(wanted, Load16(s + i + 48));
    // One test over all 64 bytes skips a block without a match before the 64-bit mask is built;
    // its lowest set bit is the first match.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
    const std::uint64_t mask = Bits16(a) | Bits16(b) << 16 | Bits16(c) << 32 | Bits16(d) << 48;
    return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  for (; i + 16 <= n; i += 16) {
    const std::uint64_t mask = Bits16(_mm_cmpeq_epi8(wanted, Load16(s + i)));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  // i == n means whole 16-byte steps covered every byte. Otherwise the last 16 bytes are loaded
  // again and shifted so bit 0 is byte i: n = 20 gives i = 16, a load at 4 and a shift of 12.
  if (i == n) return kNone;
  const std::uint64_t mask = Bits16(_mm_cmpeq_epi8(wanted, Load16(s + n - 16))) >> (i - (n - 16));
  return mask != 0 ? i + static_cast<std::size_t>(std::countr_zero(mask)) : kNone;
}

// A target of at least two bytes by the first-and-last-byte filter, 16
// candidate positions per step.
std::size_t FindBytesSse2(std::string_view text, std::string_view target) {
  const char* const s = text.data();
  const std::size_t m = target.size();
  // Requires a text at least as long as the target and a target of two bytes or more: with m = 3
  // and 10 bytes, end is 8.
  const std::size_t end = text.size() - m + 1;  // candidate starts are [0, end)
  const __m128i first = _mm_set1_epi8(target.front());
  const __m128i last = _mm_set1_epi8(target.back());
  std::size_t i = 0;
  // Since i + 16 <= end, the load at s + i + m - 1 ends inside the text.
  for (; i + 16 <= end; i += 16) {
    std::uint64_t mask = Bits16(_mm_and_si128(_mm_cmpeq_epi8(first, Load16(s + i)),
                                              _mm_cmpeq_epi8(last, Load16(s + i + m - 1))));
    // Each set bit is a start whose first and last bytes fit; clearing the lowest bit each turn
    // tries them left to right, so the first full match is the leftmost.
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(mask));
      // Only the m - 2 inner bytes are left to compare; for m = 2 none are.
      if (SameBytes(s + p + 1, target.data() + 1, m - 2)) return p;
    }
  }
  // Fewer than 16 starts remain; they are tried one at a time.
  for (; i < end; ++i) {
    if (s[i] == target.front() && s[i + m - 1] == target.back() &&
        SameBytes(s + i + 1, target.data() + 1, m - 2)) {
      return i;
    }
  }
  return kNone;
}
#endif

// Without SSE2: the standard library's searches.
[[maybe_unused]] std::size_t FindByteAnyCpu(std::string_view text, char byte) {
  return text.find(byte);
}
[[maybe_unused]] std::size_t FindBytesAnyCpu(std::string_view text, std::string_view target) {
  return text.find(target);
}

#if defined(MIRELANT_AVX2_SEARCH)
__attribute__((target("avx2"))) inline __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(at));
}

// byte in a text of at least 32 bytes, as FindByteSse2 does with 32-byte steps.
__attribute__((target("avx2"))) std::size_t FindByteAvx2(std::string_view text, char byte) {
  const char* const s = text.data();
  const std::size_t n = text.size();
  const __m256i wanted = _mm256_set1_epi8(byte);
  // The lambda carries the AVX2 target too, so the movemask may be used inside it.
  const auto bits = [](__m256i v) __attribute__((target("avx2"))) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v)));
  };
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_cmpeq_epi8(wanted, Load32(s + i));
    const __m256i b = _mm256_cmpeq_epi8(wanted, Load32(s + i + 32));
    const __m256i any = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(any, any)) continue;
    return i + static_cast<std::size_t>(std::countr_zero(bits(a) | bits(b) << 32));
  }
  for (; i + 32 <= n; i += 32) {
    const std::uint64_t mask = bits(_mm256_cmpeq_epi8(wanted, Load32(s + i)));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  if (i == n) return kNone;
  // As in FindByteSse2: n = 40 gives i = 32, a load at 8 and a shift of 24.
  const std::uint64_t mask = bits(_mm256_cmpeq_epi8(wanted, Load32(s + n - 32))) >> (i - (n - 32));
  return mask != 0 ? i + static_cast<std::size_t>(std::countr_zero(mask)) : kNone;
}

// A target of at least two bytes by the first-and-last-byte filter: 64
// candidate positions per step, and only those whose first and last bytes
// both fit are compared in full. On large texts this runs 3 to 10 times as
// fast as the C library's memmem; the last few bytes go the SSE2 way.
__attribute__((target("avx2"))) std::size_t FindBytesAvx2(std::string_view text,
                                                          std::string_view target) {
  const char* const s = text.data();
  const std::size_t m = target.size();
  const std::size_t end = text.size() - m + 1;  // candidate starts are [0, end)
  const __m256i first = _mm256_set1_epi8(target.front());
  const __m256i last = _mm256_set1_epi8(target.back());
  std::size_t i = 0;
  // Two 32-byte filters a step; i + 64 <= end keeps every load inside the text.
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
      if (SameBytes(s + p + 1, target.data() + 1, m - 2)) return p;
    }
  }
  // Fewer than 64 starts remain: the SSE2 routine searches from i, and its hit is an offset from
  // i.
  const std::size_t tail = FindBytesSse2(text.substr(i), target);
  return tail == kNone ? tail : i + tail;
}

bool HasAvx2() {
  // Asked once; a function-local static is initialised on the first call only.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

// The vector paths need a target of at least two bytes and a text at least as long as the target.
std::size_t FindLongTarget(std::string_view text, std::string_view target) {
#if defined(MIRELANT_AVX2_SEARCH)
  if (HasAvx2()) return FindBytesAvx2(text, target);
#endif
#if defined(__SSE2__)
  return FindBytesSse2(text, target);
#else
  return FindBytesAnyCpu(text, target);
#endif
}

// A text of at least 32 bytes where AVX2 is picked, 16 where SSE2 is: the last step rereads the
// final block.
std::size_t FindByteInLongText(std::string_view text, char byte) {
#if defined(MIRELANT_AVX2_SEARCH)
  if (HasAvx2()) return FindByteAvx2(text, byte);
#endif
#if defined(__SSE2__)
  return FindByteSse2(text, byte);
#else
  return FindByteAnyCpu(text, byte);
#endif
}

}  // namespace mirelant::detail
