#pragma once
// The one converter between UTF-8 and GBK: for the text the user types, for
// GBK files merged into a UTF-8 output, and for the lines of a file compared
// with one in the other encoding.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mirelant/text/text.h"

namespace mirelant {

// GBK bytes of utf8, or nothing when some character has no GBK form (or the
// input is not valid UTF-8). Never substitutes '?'.
std::optional<Text> Utf8ToGbk(std::string_view utf8);

// UTF-8 of GBK text; bytes that are not valid GBK become U+FFFD.
std::string GbkToUtf8(TextView gbk);

// UTF-8 of GBK text, or nothing when some bytes are not valid GBK.
std::optional<std::string> GbkToUtf8Exact(TextView gbk);

// Exact conversions one after another in one direction, for many short texts:
// the converters are opened once. Each text is converted on its own.
class ExactConverter {
 public:
  enum class Direction { kUtf8ToGbk, kGbkToUtf8 };
  explicit ExactConverter(Direction direction);
  ~ExactConverter();
  ExactConverter(const ExactConverter&) = delete;
  ExactConverter& operator=(const ExactConverter&) = delete;

  // The text converted, or nothing as Utf8ToGbk and GbkToUtf8Exact give it.
  std::optional<std::string> Convert(std::string_view text);

 private:
  struct Converters;
  std::unique_ptr<Converters> converters_;
};

}  // namespace mirelant
