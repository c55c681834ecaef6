#pragma once
// The tests run on Linux and, cross-built, on Windows (under Wine here). What
// only POSIX systems have (FIFOs, signals, resource limits, other users,
// fork, POSIX permissions) is tested on Linux alone: such a test begins with
// SKIP_ON_WINDOWS("what it needs"), and where its code would not build for
// Windows, that code stands in an #if !defined(_WIN32) block.

#include <gtest/gtest.h>

namespace mirelant::test {

#if defined(_WIN32)
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

}  // namespace mirelant::test

#define SKIP_ON_WINDOWS(reason)                                                 \
  do {                                                                          \
    if (::mirelant::test::kWindows) GTEST_SKIP() << "POSIX only: " << (reason); \
  } while (false)
