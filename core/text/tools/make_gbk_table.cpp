// Makes core/text/src/gbk_table.cpp, the characters of GBK's two-byte codes,
// from ICU's mapping of code page 936 ("windows-936-2000"). Run by
// scripts/make-gbk-table.sh; the only program of this project that needs ICU.
//
// It checks what the core's converter takes for granted and stops when ICU
// says otherwise: every two-byte code (lead 0x81-0xFE, trail 0x40-0xFE but
// 0x7F) is one character of the Basic Multilingual Plane, no two the same;
// each of these characters is written back as its code; ASCII is itself and
// 0x80 the euro sign; no other character has a form. Two of ICU's choices are
// left out on purpose: it reads the byte 0xFF as U+F8F5 (no character in GBK,
// and refused by other converters of code page 936), and it writes some
// characters as nothing at all (the soft hyphen, zero-width and joining marks,
// variation selectors...). Both are no character here: a text holding them is
// refused, never changed.
//
// On standard error it prints the digest that the conversions of every code
// and every character must give (tests/gbk_table_test.cpp holds it).
#include <unicode/ucnv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mirelant/text/unicode.h"

namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE, kNoTrail = 0x7F;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_gbk_table: %s\n", what.c_str());
  std::exit(1);
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// ICU's bytes for one code point, or nothing when it refuses it.
std::optional<std::string> IcuBytes(UConverter* c, std::uint32_t cp) {
  UChar units[2];
  int count = 1;
  if (cp < 0x10000) {
    units[0] = static_cast<UChar>(cp);
  } else {
    units[0] = static_cast<UChar>(0xD7C0 + (cp >> 10));
    units[1] = static_cast<UChar>(0xDC00 | (cp & 0x3FF));
    count = 2;
  }
  char out[8];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_resetFromUnicode(c);
  const int n = ucnv_fromUChars(c, out, sizeof out, units, count, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(n));
}

// FNV-1a, 64 bits, as the test computes it.
struct Digest {
  std::uint64_t value = 14695981039346656037ull;
  void Add(const std::string& bytes) {
    for (const char b : bytes) {
      value ^= static_cast<unsigned char>(b);
      value *= 1099511628211ull;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: make_gbk_table OUTPUT.cpp");
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, ConverterCloser> converter(
      ucnv_open("windows-936-2000", &status));
  if (U_FAILURE(status)) Fail("ICU has no windows-936-2000");
  UConverter* c = converter.get();
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) Fail("cannot make the converter strict");

  // Every two-byte code: one BMP character, each only once.
  std::vector<std::uint16_t> table;
  std::map<std::uint32_t, unsigned> code_of;
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      if (trail == kNoTrail) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      UChar units[4];
      status = U_ZERO_ERROR;
      ucnv_resetToUnicode(c);
      const int n = ucnv_toUChars(c, units, 4, bytes, 2, &status);
      const unsigned code = lead << 8 | trail;
      if (U_FAILURE(status) || n != 1 || (units[0] >= 0xD800 && units[0] < 0xE000)) {
        Fail("code " + Hex(code, 4) + " is not one BMP character");
      }
      if (!code_of.emplace(units[0], code).second) {
        Fail("U+" + Hex(units[0], 4) + " has two codes");
      }
      table.push_back(units[0]);
    }
  }

  // Every character: its code, ASCII, the euro sign, or nothing.
  Digest digest;
  for (const std::uint16_t cp : table) {
    std::string utf8;
    mirelant::AppendUtf8(utf8, cp);
    digest.Add(utf8 + '\xFF');
  }
  int written_as_nothing = 0;
  for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    std::optional<std::string> icu = IcuBytes(c, cp);
    std::string expected;
    if (cp < 0x80) {
      expected = std::string(1, static_cast<char>(cp));
    } else if (cp == 0x20AC) {
      expected = "\x80";
    } else if (const auto it = code_of.find(cp); it != code_of.end()) {
      expected = {static_cast<char>(it->second >> 8), static_cast<char>(it->second & 0xFF)};
    }
    if (icu && icu->empty()) {
      ++written_as_nothing;  // refused here
    } else if (cp == 0xF8F5 && icu == std::optional<std::string>("\xFF")) {
      // read back from 0xFF by ICU alone: refused here
    } else if (icu.value_or(std::string()) != expected) {
      Fail("U+" + Hex(cp, 4) + " is written otherwise than expected");
    }
    digest.Add(expected + '\xFF');
  }

  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) Fail(std::string("cannot write ") + argv[1]);
  std::fprintf(out,
               "// Made by scripts/make-gbk-table.sh from ICU %s (windows-936-2000): do not "
               "edit.\n#include \"gbk_table.h\"\n\nnamespace mirelant::detail {\n\n"
               "// One row per lead byte, in order of the trail byte.\n"
               "// clang-format off\n"
               "const std::uint16_t kGbkCharacters[kGbkCodeCount] = {\n",
               U_ICU_VERSION);
  const std::size_t per_lead = kLastTrail - kFirstTrail;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i % per_lead == 0) {
      std::fprintf(out, "    // %s\n",
                   Hex(kFirstLead + static_cast<unsigned>(i / per_lead), 2).c_str());
    }
    const bool line_start = i % per_lead % 12 == 0;
    const bool line_end = i % per_lead % 12 == 11 || i % per_lead == per_lead - 1;
    std::fprintf(out, "%s0x%s,%s", line_start ? "    " : "", Hex(table[i], 4).c_str(),
                 line_end ? "\n" : " ");
  }
  std::fprintf(out, "};\n// clang-format on\n\n}  // namespace mirelant::detail\n");
  if (std::fclose(out) != 0) Fail(std::string("cannot write ") + argv[1]);
  std::fprintf(stderr,
               "%zu two-byte codes; %d characters ICU writes as nothing are refused\n"
               "digest of every conversion: 0x%016llX\n",
               table.size(), written_as_nothing, static_cast<unsigned long long>(digest.value));
  return 0;
}
