/*
 * Cuts a line around a mark found in the working encoding. The arithmetic treats the positions
 * from FindText and FindLastText as 1-based, with -1 for not found, and converts them to lengths.
 */
#include "mirelant/text/pieces.h"

#include <cstdint>

namespace mirelant {

namespace {

std::int64_t Size(TextView text) { return static_cast<std::int64_t>(text.size()); }

}  // namespace

TextView TextBeforeFirst(TextView line, TextView mark, Encoding working) {
  const std::int64_t p = FindText(working, line, mark);
  if (p == -1) return {};
  // A mark at position 4 keeps the first 3 bytes.
  return line.substr(0, static_cast<std::size_t>(p - 1));
}

TextView TextAfterLast(TextView line, TextView mark, Encoding working) {
  const std::int64_t p = FindLastText(working, line, mark);
  if (p == -1) return {};
  // Bytes after the mark: a 10-byte line with a 2-byte mark at 5 leaves 10 - 2 - 5 + 1 = 4 bytes.
  return RightText(line, Size(line) - Size(mark) - p + 1);
}

TextView TextBetween(TextView line, TextView first, TextView second, Encoding working) {
  const std::int64_t p = FindText(working, line, first);
  if (p == -1) return {};
  // The rest begins just after the first mark, so q counts from there.
  const TextView rest = RightText(line, Size(line) - p - Size(first) + 1);
  const std::int64_t q = FindText(working, rest, second);
  if (q == -1) return {};
  return LeftText(rest, q - 1);
}

}  // namespace mirelant
