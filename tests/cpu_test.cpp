// The CPU-specific routines against their portable forms.
#include <gtest/gtest.h>

#include <cstdint>

#include "mirelant/text/cpu.h"

namespace mirelant {
namespace {

// Checks the CPU-specific MultiplyFold against MultiplyFoldPortable on a fixed set of inputs, then
// pins the portable form to one known result.
TEST(CpuTest, MultiplyFoldAgreesWithItsPortableForm) {
  // The values sit at the edges of the 32-bit halves and the full 64-bit range, plus large odd
  // constants with bits set across both halves.
  const std::uint64_t values[] = {0,
                                  1,
                                  0xFFFFFFFFu,
                                  0x100000000ull,
                                  0xFFFFFFFFFFFFFFFFull,
                                  0xa0761d6478bd642full,
                                  0xe7037ed1a0b428dbull,
                                  0x8000000000000001ull};
  for (std::uint64_t a : values) {
    for (std::uint64_t b : values) {
      // Every ordered pair is tried, including each value with itself; the streamed operands name
      // the failing pair.
      EXPECT_EQ(detail::MultiplyFoldPortable(a, b), detail::MultiplyFold(a, b)) << a << " " << b;
    }
  }
  // Carries through every column: (2^64 - 1)^2 = 2^128 - 2^65 + 1.
  EXPECT_EQ(detail::MultiplyFoldPortable(~0ull, ~0ull), (~0ull - 1) ^ 1ull);
}

}  // namespace
}  // namespace mirelant
