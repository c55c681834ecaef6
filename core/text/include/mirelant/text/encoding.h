#pragma once
// The encodings and line ends a text file may have.

#include <string_view>

namespace mirelant {

enum class Encoding { kGbk, kUtf8, kUtf16Le, kUtf16Be };
enum class LineEnd { kCrLf, kLf };

// The encoding a run works in: UTF-16 is worked on as UTF-8.
inline Encoding WorkingEncoding(Encoding e) { return e == Encoding::kGbk ? e : Encoding::kUtf8; }

// "\r\n" or "\n".
constexpr std::string_view LineBreakOf(LineEnd line_end) {
  return line_end == LineEnd::kLf ? "\n" : "\r\n";
}

}  // namespace mirelant
