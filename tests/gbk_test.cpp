// The GBK converter gives the same bytes on every system: its table is held in
// the core, and one digest over every conversion pins it. The digest is the
// one scripts/make-gbk-table.sh prints when it makes the table from ICU.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "mirelant/text/gbk.h"
#include "mirelant/text/unicode.h"

namespace mirelant {
namespace {

// FNV-1a, 64 bits, as the table's generator computes it.
struct Digest {
  std::uint64_t value = 14695981039346656037ull;
  void Add(std::string_view bytes) {
    for (const char b : bytes) {
      value ^= static_cast<unsigned char>(b);
      value *= 1099511628211ull;
    }
  }
};

TEST(GbkTest, EveryCodeAndEveryCharacterConvertAsTheTableSays) {
  // Every two-byte code read as UTF-8, then every Unicode character written
  // as GBK (nothing for those GBK cannot hold), each followed by 0xFF, which
  // neither UTF-8 nor the GBK of one character holds.
  Digest digest;
  int codes = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const std::optional<std::string> utf8 = GbkToUtf8Exact(code);
      ASSERT_TRUE(utf8.has_value()) << std::hex << lead << " " << trail;
      EXPECT_EQ(Utf8ToGbk(*utf8), code) << "each code's character is written as that code";
      digest.Add(*utf8 + '\xFF');
      ++codes;
    }
  }
  EXPECT_EQ(codes, 23940);
  int characters = 0;
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    std::string utf8;
    AppendUtf8(utf8, c);
    const std::optional<Text> gbk = Utf8ToGbk(utf8);
    if (gbk) ++characters;
    digest.Add(gbk.value_or(std::string()) + '\xFF');
  }
  EXPECT_EQ(characters, 128 + 1 + 23940) << "ASCII, the euro sign and the two-byte codes";
  EXPECT_EQ(digest.value, 0x630AB71A8D04FD73ull);
}

TEST(GbkTest, WhatHasNoGbkFormIsRefusedNeverDropped) {
  struct Case {
    const char* name;
    std::string utf8;
    std::optional<std::string> gbk;
  };
  const Case cases[] = {
      {"the euro sign is 0x80", "a€", "a\x80"},
      {"a private-use character of the user-defined area", "\xEE\x80\x80", "\xAA\xA1"},
      {"soft hyphen",
       "a\xC2\xAD"
       "b",
       std::nullopt},
      {"zero-width space",
       "a\xE2\x80\x8B"
       "b",
       std::nullopt},
      {"variation selector", "\xE7\x94\xB2\xEF\xB8\x8F", std::nullopt},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a",
       std::nullopt},
      {"U+F8F5, which some converters give 0xFF", "\xEF\xA3\xB5", std::nullopt},
      {"a character beyond the Basic Multilingual Plane", "\xF0\xA0\x80\x80", std::nullopt},
      {"a surrogate's three-byte form", "\xED\xA0\x80", std::nullopt},
      {"an overlong form", "\xC0\xAF", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.name;
}

TEST(GbkTest, BytesThatAreNoCharacterReadAsReplacementsOrNothing) {
  struct Case {
    const char* name;
    std::string gbk;
    std::string utf8;  // lenient: U+FFFD for what is no character
    bool exact;        // whether the exact conversion takes it
  };
  const Case cases[] = {
      {"0x80 is the euro sign", "\x80", "€", true},
      {"0xFF is no character",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       false},
      {"a lead byte at the end", "a\xD6", "a\xEF\xBF\xBD", false},
      {"a lead byte before a byte that is no trail: that byte is read alone",
       "\xD6"
       "0\xD6\x7F",
       "\xEF\xBF\xBD"
       "0\xEF\xBF\xBD\x7F",
       false},
      {"a lead byte before 0xFF", "\xD6\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"the first and last codes", "\x81\x40\xFE\xFE", "\xE4\xB8\x82\xEE\x93\x85", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.name;
    EXPECT_EQ(GbkToUtf8Exact(c.gbk).has_value(), c.exact) << c.name;
  }
}

}  // namespace
}  // namespace mirelant
