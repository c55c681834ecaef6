#pragma once
// GBK's two-byte codes as code page 936 has them: a lead byte from 0x81 to
// 0xFE and a trail byte from 0x40 to 0xFE but for 0x7F. Each of the 23940
// codes is one character of Unicode's Basic Multilingual Plane, no two of them
// the same. The table is made from ICU's mapping by
// scripts/make-gbk-table.sh; GBK conversions on every system go by it.

#include <cstddef>
#include <cstdint>

namespace mirelant::detail {

inline constexpr unsigned kGbkFirstLead = 0x81;
inline constexpr unsigned kGbkLastLead = 0xFE;
inline constexpr unsigned kGbkFirstTrail = 0x40;
inline constexpr unsigned kGbkLastTrail = 0xFE;
inline constexpr unsigned kGbkNoTrail = 0x7F;  // between the two runs of trail bytes
inline constexpr std::size_t kGbkLeadCount = kGbkLastLead - kGbkFirstLead + 1;
inline constexpr std::size_t kGbkTrailCount = kGbkLastTrail - kGbkFirstTrail;  // 0x7F left out
inline constexpr std::size_t kGbkCodeCount = kGbkLeadCount * kGbkTrailCount;

// Single bytes beside ASCII: 0x80 is the euro sign; 0xFF is no character.
inline constexpr unsigned char kGbkEuroByte = 0x80;
inline constexpr std::uint32_t kEuroSign = 0x20AC;

inline constexpr bool IsGbkLead(unsigned byte) {
  return byte >= kGbkFirstLead && byte <= kGbkLastLead;
}
inline constexpr bool IsGbkTrail(unsigned byte) {
  return byte >= kGbkFirstTrail && byte <= kGbkLastTrail && byte != kGbkNoTrail;
}

// The index of a two-byte code in the table.
inline constexpr std::size_t GbkCodeIndex(unsigned lead, unsigned trail) {
  return (lead - kGbkFirstLead) * kGbkTrailCount + (trail - kGbkFirstTrail) -
         (trail > kGbkNoTrail ? 1 : 0);
}

// The character of each two-byte code, by GbkCodeIndex.
extern const std::uint16_t kGbkCharacters[kGbkCodeCount];

}  // namespace mirelant::detail
