#pragma once
// The pieces of the common course that front ends and tests read too: the
// elapsed time, the closing status, the names of the phases and the output
// line limit.

#include <cstdint>
#include <string>
#include <string_view>

#include "mirelant/ops/observer.h"

namespace mirelant::ops {

// Whole seconds from start to end milliseconds, truncated toward zero.
std::int64_t ElapsedSeconds(std::int64_t start_ms, std::int64_t end_ms);

// Milliseconds of a monotonic clock.
std::int64_t MonotonicMilliseconds();

// The closing status: prefix, the decimal seconds since start_ms, and "秒".
std::string ClosingStatus(std::string_view prefix, std::int64_t start_ms);

// The name of a phase for the user: "读入", "处理" or "写出".
std::string_view PhaseName(Phase phase);

// The most lines an operation writes: kOutputLineLimit, unless a test set
// another.
std::int64_t OutputLineLimit();

// Replaces the line limit for the whole process (0 restores it), so that tests
// reach it without writing 100,000,000 lines.
void SetOutputLineLimitForTests(std::int64_t limit);

}  // namespace mirelant::ops
