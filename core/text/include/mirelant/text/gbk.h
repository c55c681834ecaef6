#pragma once
// The one converter between UTF-8 and GBK: for the text the user types, and for
// GBK files merged into a UTF-8 output. It goes by code page 936's table, held
// in the core, so that it gives the same bytes on every system: ASCII, 0x80 for
// the euro sign, and the 23940 two-byte codes (lead byte 0x81 to 0xFE, trail
// byte 0x40 to 0xFE but 0x7F). Any other character has no GBK form; the byte
// 0xFF is no character.

#include <optional>
#include <string>
#include <string_view>

#include "mirelant/text/text.h"

namespace mirelant {

// GBK bytes of utf8, or nothing when some character has no GBK form (or the
// input is not valid UTF-8). Never substitutes '?', never leaves a character
// out (a soft hyphen or a zero-width space is refused like an emoji).
std::optional<Text> Utf8ToGbk(std::string_view utf8);

// UTF-8 of GBK text; bytes that are not valid GBK become U+FFFD (a lead byte
// without its trail byte alone: the byte after it is read on its own).
std::string GbkToUtf8(TextView gbk);

// UTF-8 of GBK text, or nothing when some bytes are not valid GBK.
std::optional<std::string> GbkToUtf8Exact(TextView gbk);

}  // namespace mirelant
