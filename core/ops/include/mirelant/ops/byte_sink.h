#pragma once
// Where an operation's output bytes go, a stretch at a time.

#include <functional>
#include <string_view>

namespace mirelant::ops {

// Takes the next bytes of an output; false stops the work that writes them.
using ByteSink = std::function<bool(std::string_view bytes)>;

}  // namespace mirelant::ops
