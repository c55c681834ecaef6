#pragma once
// The bytes a piece of work writes to a sink, for tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "mirelant/ops/byte_sink.h"

namespace mirelant::test {

// Runs run with a sink that keeps every byte, expects it to succeed, and gives
// the bytes.
inline std::string Collected(const std::function<bool(const ops::ByteSink&)>& run) {
  std::string out;
  EXPECT_TRUE(run([&out](std::string_view bytes) {
    out.append(bytes);
    return true;
  }));
  return out;
}

// A sink that refuses every write and counts how often it was asked.
inline ops::ByteSink RefusingSink(int& calls) {
  return [&calls](std::string_view) {
    ++calls;
    return false;
  };
}

}  // namespace mirelant::test
