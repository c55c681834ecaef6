#pragma once
// The one converter between UTF-8 and GBK: for the text the user types, and for
// GBK files merged into a UTF-8 output.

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

}  // namespace mirelant
