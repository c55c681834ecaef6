#include "mirelant/text/unicode.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "mirelant/text/cpu.h"

namespace mirelant {

namespace {

inline unsigned Byte(TextView s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

inline bool IsTail(unsigned b) { return (b & 0xC0) == 0x80; }

// The size of the well-formed sequence at i (1 to 4), or 0 when there is none.
// The ranges of the second byte keep out overlong forms, surrogates and values
// beyond U+10FFFF.
std::size_t SequenceSize(TextView s, std::size_t i) {
  const unsigned b0 = Byte(s, i);
  if (b0 < 0x80) return 1;
  const std::size_t left = s.size() - i;
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && IsTail(Byte(s, i + 1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    const unsigned b1 = Byte(s, i + 1);
    const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = b0 == 0xED ? 0x9F : 0xBF;
    return b1 >= low && b1 <= high && IsTail(Byte(s, i + 2)) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return 0;
    const unsigned b1 = Byte(s, i + 1);
    const unsigned low = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned high = b0 == 0xF4 ? 0x8F : 0xBF;
    return b1 >= low && b1 <= high && IsTail(Byte(s, i + 2)) && IsTail(Byte(s, i + 3)) ? 4 : 0;
  }
  return 0;
}

void AppendUnit(std::string& out, std::uint32_t unit, bool big_endian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  out += big_endian ? high : low;
  out += big_endian ? low : high;
}

inline bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The three-byte form a lone surrogate is kept in (ED A0..BF xx), or 0.
std::uint32_t LoneSurrogateAt(TextView s, std::size_t i) {
  if (s.size() - i < 3 || Byte(s, i) != 0xED) return 0;
  const unsigned b1 = Byte(s, i + 1);
  const unsigned b2 = Byte(s, i + 2);
  if (b1 < 0xA0 || b1 > 0xBF || !IsTail(b2)) return 0;
  return 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}

// Appends the UTF-8 of count UTF-16 units, unit_at(k) giving each: pairs of
// surrogates as one code point, lone ones in their own three-byte form.
template <typename UnitAt>
void AppendUtf8OfUnits(std::string& out, std::size_t count, UnitAt unit_at) {
  out.reserve(out.size() + count * 3 / 2 + 16);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t u = unit_at(k);
    if (IsHighSurrogate(u) && k + 1 < count && IsLowSurrogate(unit_at(k + 1))) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit_at(k + 1) - 0xDC00));
      ++k;
    } else {
      AppendUtf8(out, u);
    }
  }
}

// Calls emit with each UTF-16 unit of utf8: a lone surrogate's three-byte form
// gives its unit back, a byte that starts no well-formed sequence U+FFFD.
template <typename Emit>
void ForEachUtf16Unit(TextView utf8, Emit emit) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (const std::uint32_t lone = LoneSurrogateAt(utf8, i); lone != 0) {
      emit(lone);
      i += 3;
      continue;
    }
    const Utf8Sequence sequence = Utf8SequenceAt(utf8, i);
    const std::uint32_t c = sequence.size == 0 ? 0xFFFD : sequence.code_point;
    if (c >= 0x10000) {
      emit(0xD800 + ((c - 0x10000) >> 10));
      emit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      emit(c);
    }
    i += sequence.size == 0 ? 1 : sequence.size;
  }
}

}  // namespace

namespace {

struct Utf8Check {
  bool valid;
  bool multibyte;
};

// stop (when given) is looked at now and then: once it is set the check ends
// early, as if the bytes were invalid.
Utf8Check CheckUtf8(TextView bytes, const std::atomic<bool>* stop = nullptr) {
  bool multibyte = false;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  // Whole 64-byte blocks by masks: every lead byte must be followed by exactly
  // as many tail bytes as its size says, so the tails the leads require (the
  // leads shifted by 1, those of 3 and 4 bytes also by 2, those of 4 also by
  // 3) must be the tails there are. Bytes no UTF-8 holds end the check; the
  // few leads whose second byte has a narrower range are looked at one by one.
  std::uint64_t carried = 0;  // tails the last block's leads require in this one
  for (; i + 65 <= n; i += 64) {
    if (stop != nullptr && i % (std::size_t{1} << 18) == 0 &&
        stop->load(std::memory_order_relaxed)) {
      return {false, multibyte};
    }
    const detail::Utf8Masks m = detail::Utf8MasksOf(bytes.data() + i);
    if (m.invalid != 0) return {false, multibyte};
    const std::uint64_t required = (m.lead << 1) | (m.lead3 << 2) | (m.lead4 << 3) | carried;
    if (required != m.tail) return {false, multibyte};
    carried = (m.lead >> 63) | (m.lead3 >> 62) | (m.lead4 >> 61);
    multibyte = multibyte || m.lead != 0;
    for (std::uint64_t narrow = m.narrow; narrow != 0; narrow &= narrow - 1) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(narrow));
      if (SequenceSize(bytes.substr(0, std::min(n, at + 4)), at) == 0) return {false, multibyte};
    }
  }
  // The rest byte by byte, from the lead of a sequence the blocks left open.
  if (carried != 0) {
    while (IsTail(Byte(bytes, i - 1))) --i;
    --i;
  }
  while (i < n) {
    if (i + 8 <= n && detail::EightAscii(bytes.data() + i)) {
      i += 8;
      continue;
    }
    const std::size_t size = SequenceSize(bytes, i);
    if (size == 0) return {false, multibyte};
    multibyte = multibyte || size > 1;
    i += size;
  }
  return {true, multibyte};
}

}  // namespace

bool IsUtf8(TextView bytes) { return CheckUtf8(bytes).valid; }

bool IsUtf8WithMultibyte(TextView bytes) {
  // A large text is checked in two halves at once, cut before a byte that is
  // no tail: a sequence the first half leaves open is then open in the whole
  // text too, so the whole is valid exactly when both halves are. The half
  // that finds an invalid byte ends the other's check.
  constexpr std::size_t kHalvesFrom = std::size_t{8} << 20;
  if (bytes.size() >= kHalvesFrom && std::thread::hardware_concurrency() > 1) {
    std::size_t cut = bytes.size() / 2;
    while (cut < bytes.size() && IsTail(Byte(bytes, cut))) ++cut;
    std::atomic<bool> failed{false};
    const auto check = [&failed](TextView half) {
      const Utf8Check result = CheckUtf8(half, &failed);
      if (!result.valid) failed.store(true, std::memory_order_relaxed);
      return result;
    };
    Utf8Check second{};
    std::optional<std::thread> other;
    try {
      other.emplace([&] { second = check(bytes.substr(cut)); });
    } catch (const std::system_error&) {
      // No thread to be had: the second half after the first.
    }
    const Utf8Check first = check(bytes.substr(0, cut));
    if (other) {
      other->join();
    } else if (first.valid) {
      second = check(bytes.substr(cut));
    }
    return first.valid && second.valid && (first.multibyte || second.multibyte);
  }
  const Utf8Check check = CheckUtf8(bytes);
  return check.valid && check.multibyte;
}

void Utf8Checker::Feed(TextView piece) {
  if (!valid_ || piece.empty()) return;
  // The bytes a sequence starting with lead takes.
  const auto size_of = [](unsigned lead) -> std::size_t {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  };
  if (!pending_.empty()) {
    // Only the cut sequence needs joining: its lead and the tails that follow.
    const std::size_t need = size_of(Byte(pending_, 0));
    while (!piece.empty() && pending_.size() < need && IsTail(Byte(piece, 0))) {
      pending_ += piece.front();
      piece.remove_prefix(1);
    }
    if (pending_.size() < need && piece.empty()) return;  // still cut
    const Utf8Check head = CheckUtf8(pending_);
    pending_.clear();
    valid_ = head.valid;
    multibyte_ = multibyte_ || head.multibyte;
    if (!valid_ || piece.empty()) return;
  }
  // A sequence cut at the end of the piece waits for the next one.
  std::size_t start = piece.size();
  while (start > 0 && piece.size() - start < 3 && IsTail(Byte(piece, start - 1))) --start;
  if (start > 0 && Byte(piece, start - 1) >= 0xC0 &&
      piece.size() - (start - 1) < size_of(Byte(piece, start - 1))) {
    pending_ = std::string(piece.substr(start - 1));
    piece.remove_suffix(pending_.size());
  }
  const Utf8Check rest = CheckUtf8(piece);
  valid_ = rest.valid;
  multibyte_ = multibyte_ || rest.multibyte;
}

void Utf8Checker::Join(const Utf8Checker& later) {
  valid_ = valid_ && pending_.empty() && later.valid_;
  multibyte_ = multibyte_ || later.multibyte_;
  pending_ = later.pending_;
}

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  std::string out;
  AppendUtf8OfUnits(out, bytes.size() / 2, [&](std::size_t k) -> std::uint32_t {
    const std::uint32_t a = static_cast<unsigned char>(bytes[2 * k]);
    const std::uint32_t b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  });
  return out;
}

void AppendUtf16(std::string& out, TextView utf8, bool big_endian) {
  out.reserve(out.size() + utf8.size() * 2);
  ForEachUtf16Unit(utf8, [&](std::uint32_t unit) { AppendUnit(out, unit, big_endian); });
}

std::string Utf16UnitsToUtf8(std::u16string_view units) {
  std::string out;
  AppendUtf8OfUnits(out, units.size(), [&](std::size_t k) -> std::uint32_t { return units[k]; });
  return out;
}

std::u16string Utf8ToUtf16Units(TextView utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  ForEachUtf16Unit(utf8, [&](std::uint32_t unit) { out += static_cast<char16_t>(unit); });
  return out;
}

Utf8Sequence Utf8SequenceAt(TextView s, std::size_t i) {
  const std::size_t size = SequenceSize(s, i);
  const unsigned b0 = Byte(s, i);
  switch (size) {
    case 1:
      return {b0, 1};
    case 2:
      return {(b0 & 0x1Fu) << 6 | (Byte(s, i + 1) & 0x3Fu), 2};
    case 3:
      return {(b0 & 0x0Fu) << 12 | (Byte(s, i + 1) & 0x3Fu) << 6 | (Byte(s, i + 2) & 0x3Fu), 3};
    case 4:
      return {(b0 & 0x07u) << 18 | (Byte(s, i + 1) & 0x3Fu) << 12 | (Byte(s, i + 2) & 0x3Fu) << 6 |
                  (Byte(s, i + 3) & 0x3Fu),
              4};
    default:
      return {};
  }
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace mirelant
