/*
 * Orders names naturally: CompareNatural walks both names together, reading a digit run on each
 * side as one number and any other byte with ASCII letters folded to lower case, and
 * NaturalNameLess breaks its ties by plain byte order.
 */
#include "name_order.h"

#include <cstddef>

namespace mirelant::ops {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// The run of digits at the start of text, without its leading zeros.
std::string_view Number(std::string_view text, std::size_t& length) {
  length = 0;
  while (length < text.size() && IsDigit(text[length])) ++length;
  // Stops one digit short, so a run of zeros keeps one digit: "007b" gives length 3 and "7", and
  // "00" gives "0".
  std::size_t zeros = 0;
  while (zeros + 1 < length && text[zeros] == '0') ++zeros;
  return text.substr(zeros, length - zeros);
}

// Below, equal or above zero as a comes before, with or after b, ties left.
int CompareNatural(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    if (IsDigit(a.front()) && IsDigit(b.front())) {
      std::size_t a_length = 0;
      std::size_t b_length = 0;
      const std::string_view a_number = Number(a, a_length);
      const std::string_view b_number = Number(b, b_length);
      // Without leading zeros, the number with fewer digits is smaller: "9" comes before "10",
      // however long the runs are, with no overflow.
      if (a_number.size() != b_number.size()) return a_number.size() < b_number.size() ? -1 : 1;
      if (const int order = a_number.compare(b_number); order != 0) return order;
      a.remove_prefix(a_length);
      b.remove_prefix(b_length);
      continue;
    }
    const unsigned char a_char = Folded(a.front());
    const unsigned char b_char = Folded(b.front());
    if (a_char != b_char) return a_char < b_char ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  // The name that runs out first is a prefix of the other, so it comes first.
  if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
  return 0;
}

}  // namespace

bool NaturalNameLess(std::string_view a, std::string_view b) {
  const int order = CompareNatural(a, b);
  return order != 0 ? order < 0 : a < b;
}

}  // namespace mirelant::ops
