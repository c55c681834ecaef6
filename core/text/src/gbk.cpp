#include "mirelant/text/gbk.h"

#include <array>
#include <cstdint>
#include <memory>

#include "gbk_table.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/unicode.h"

namespace mirelant {

namespace {

using namespace detail;

constexpr std::uint32_t kReplacement = 0xFFFD;

// The two-byte code of each character of the Basic Multilingual Plane, 0
// where it has none.
const std::array<std::uint16_t, 0x10000>& CodesOfCharacters() {
  static const auto codes = [] {
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    table->fill(0);
    for (unsigned lead = kGbkFirstLead; lead <= kGbkLastLead; ++lead) {
      for (unsigned trail = kGbkFirstTrail; trail <= kGbkLastTrail; ++trail) {
        if (!IsGbkTrail(trail)) continue;
        (*table)[kGbkCharacters[GbkCodeIndex(lead, trail)]] =
            static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    return table;
  }();
  return *codes;
}

// UTF-8 of GBK bytes. A byte that starts no character (0xFF, or a lead byte
// without its trail byte) becomes U+FFFD, or, when exact, ends the conversion
// with nothing; a lead byte without its trail byte leaves the next byte to be
// read on its own.
std::optional<std::string> Decode(TextView gbk, bool exact) {
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  std::size_t i = 0;
  while (i < gbk.size()) {
    if (i + 8 <= gbk.size() && detail::EightAscii(gbk.data() + i)) {
      out.append(gbk.data() + i, 8);
      i += 8;
      continue;
    }
    const auto b0 = static_cast<unsigned char>(gbk[i]);
    std::uint32_t c = kReplacement;
    std::size_t size = 1;
    if (b0 < 0x80) {
      c = b0;
    } else if (b0 == kGbkEuroByte) {
      c = kEuroSign;
    } else if (IsGbkLead(b0) && i + 1 < gbk.size() &&
               IsGbkTrail(static_cast<unsigned char>(gbk[i + 1]))) {
      c = kGbkCharacters[GbkCodeIndex(b0, static_cast<unsigned char>(gbk[i + 1]))];
      size = 2;
    } else if (exact) {
      return std::nullopt;
    }
    AppendUtf8(out, c);
    i += size;
  }
  return out;
}

}  // namespace

std::optional<Text> Utf8ToGbk(std::string_view utf8) {
  const std::array<std::uint16_t, 0x10000>& codes = CodesOfCharacters();
  Text out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Sequence sequence = Utf8SequenceAt(utf8, i);
    if (sequence.size == 0) return std::nullopt;
    const std::uint32_t c = sequence.code_point;
    i += sequence.size;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == kEuroSign) {
      out += static_cast<char>(kGbkEuroByte);
    } else if (c < codes.size() && codes[c] != 0) {
      out += static_cast<char>(codes[c] >> 8);
      out += static_cast<char>(codes[c] & 0xFF);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::string> GbkToUtf8Exact(TextView gbk) { return Decode(gbk, true); }

std::string GbkToUtf8(TextView gbk) { return *Decode(gbk, false); }

}  // namespace mirelant
