#pragma once
// Where an operation's output bytes go, a stretch at a time, and what the line
// writers tell about the lines behind them.

#include <cstddef>
#include <functional>
#include <string_view>

namespace mirelant::ops {

// Takes the next bytes of an output; false stops the work that writes them.
using ByteSink = std::function<bool(std::string_view bytes)>;

// The lines a writer looked at and the lines it wrote.
struct LineCounts {
  std::size_t read = 0;
  std::size_t written = 0;
};

}  // namespace mirelant::ops
