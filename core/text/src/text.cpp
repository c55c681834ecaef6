/*
 * Text helpers over byte strings: conversion, number parsing and formatting, comparison, slicing,
 * search and replacement. Positions are counted from 1, and -1 means none was found. Each search
 * or replacement is a template over an encoding type; the overloads without an Encoding run it
 * with Gbk, and the others choose the type through WithEncoding. Matches come from
 * AlignedSearcher, whose Next yields byte offsets until npos. ReplaceAllInPlace rules out a text
 * without the target by a plain byte scan first, then rewrites the caller's buffer in place.
 */
#include "mirelant/text/text.h"

#include <algorithm>
#include <vector>

#include "aligned_search.h"
#include "mirelant/text/bytes.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/encoding.h"

namespace mirelant {

using detail::FindBytes;

// Cuts the block at its first NUL byte; a block without one is kept whole.
Text BytesToText(ByteBlock block) {
  const std::size_t nul = detail::FindByte(block, '\0');
  if (nul != std::string_view::npos) block.resize(nul);
  return block;
}

ByteBlock TextToBytes(TextView text) { return ByteBlock(text); }

Text IntToText(std::int32_t value) { return std::to_string(value); }

// Puts a comma before each group of three digits, counted from the right and past any minus sign.
// For example, -1234567 gives "-1,234,567": at i=2, 8-2=6 is a multiple of 3.
std::string GroupedCount(std::int64_t value) {
  const std::string digits = std::to_string(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  std::string grouped = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

namespace {

// One character of text folded from its full-width form to ASCII; size tells
// how many bytes of the text it took.
struct Folded {
  unsigned char byte;
  bool ascii;
  std::size_t size;
};

// A lead byte at the last position has no trail to pair with, so it takes one byte and is not
// ASCII; any other lead byte takes two. Only the full-width ASCII range and the space, tilde and
// asterisk symbols fold; other pairs stay non-ASCII, so they end a number.
Folded FoldCharacter(TextView text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (!Gbk::IsLeadByte(text[i])) return {b0, true, 1};
  if (i + 1 >= text.size()) return {b0, false, 1};
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  if (b0 == Gbk::kFullWidthAsciiLead && b1 >= Gbk::kFullWidthAsciiFirst &&
      b1 <= Gbk::kFullWidthAsciiLast) {
    return {static_cast<unsigned char>(b1 - Gbk::kFullWidthOffset), true, 2};
  }
  if (b0 == Gbk::kSymbolLead) {
    if (b1 == Gbk::kSpaceTrail) return {' ', true, 2};
    if (b1 == Gbk::kTildeTrail) return {'~', true, 2};
    if (b1 == Gbk::kAsteriskTrails[0] || b1 == Gbk::kAsteriskTrails[1]) return {'*', true, 2};
  }
  return {b0, false, 2};
}

// Space, tab, newline, vertical tab, form feed and carriage return.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Skips leading white space, takes one sign, then takes digits, with full-width forms counting as
// their ASCII ones. Anything else stops it, so a text without digits gives 0. The value is built
// in unsigned arithmetic and wraps modulo 2^32: "4294967297" gives 1.
std::int32_t TextToInt(TextView text) {
  std::size_t i = 0;
  Folded c{};
  auto next = [&]() -> bool {
    if (i >= text.size()) return false;
    c = FoldCharacter(text, i);
    i += c.size;
    return true;
  };
  bool have = next();
  while (have && c.ascii && IsSpace(c.byte)) have = next();
  bool negative = false;
  if (have && c.ascii && (c.byte == '+' || c.byte == '-')) {
    negative = c.byte == '-';
    have = next();
  }
  std::uint32_t value = 0;
  while (have && c.ascii && c.byte >= '0' && c.byte <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(c.byte - '0');
    have = next();
  }
  // The negation is done in unsigned form, so there is no signed overflow and "-2147483648" comes
  // out as the lowest int32.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// Narrows the sign of compare to -1, 0 or 1.
int CompareText(TextView a, TextView b) {
  const int c = a.compare(b);  // char_traits<char>::compare orders bytes as unsigned
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Sums the sizes first so that the result is allocated once.
Text ConcatText(std::initializer_list<TextView> parts) {
  std::size_t size = 0;
  for (TextView p : parts) size += p.size();
  Text out;
  out.reserve(size);
  for (TextView p : parts) out.append(p);
  return out;
}

namespace {

template <typename Enc>
std::int64_t FindTextIn(TextView text, TextView target, std::int64_t start) {
  // A start below 1 counts as 1, and a start past the last byte finds nothing. The byte offset
  // found is returned plus one.
  if (start < 1) start = 1;
  if (start > static_cast<std::int64_t>(text.size())) return -1;
  const auto from = static_cast<std::size_t>(start - 1);
  if (target.empty()) return 1;
  detail::AlignedSearcher<Enc> search(text, target, from);
  const std::size_t p = search.Next();
  return p == TextView::npos ? -1 : static_cast<std::int64_t>(p) + 1;
}

template <typename Enc>
std::int64_t FindLastTextIn(TextView text, TextView target) {
  // Takes every match from the start of the text and keeps the 1-based position of the last one.
  if (text.empty()) return -1;
  if (target.empty()) return 1;
  detail::AlignedSearcher<Enc> search(text, target, 0);
  std::int64_t last = -1;
  for (std::size_t p = search.Next(); p != TextView::npos; p = search.Next()) {
    last = static_cast<std::int64_t>(p) + 1;
    search.StepOver();
  }
  return last;
}

}  // namespace

std::int64_t FindText(TextView text, TextView target, std::int64_t start) {
  return FindTextIn<Gbk>(text, target, start);
}

std::int64_t FindText(Encoding working, TextView text, TextView target, std::int64_t start) {
  return WithEncoding(working,
                      [&](auto enc) { return FindTextIn<decltype(enc)>(text, target, start); });
}

std::int64_t FindLastText(TextView text, TextView target) {
  return FindLastTextIn<Gbk>(text, target);
}

std::int64_t FindLastText(Encoding working, TextView text, TextView target) {
  return WithEncoding(working,
                      [&](auto enc) { return FindLastTextIn<decltype(enc)>(text, target); });
}

TextView LeftText(TextView text, std::int64_t n) {
  if (n <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(
                            std::min<std::int64_t>(n, static_cast<std::int64_t>(text.size()))));
}

TextView RightText(TextView text, std::int64_t n) {
  if (n <= 0) return {};
  const auto k =
      static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(text.size())));
  return text.substr(text.size() - k);
}

// start is 1-based, and a length running past the end is cut by substr: ("abcdef", 5, 10) gives
// "ef".
TextView MidText(TextView text, std::int64_t start, std::int64_t n) {
  if (start < 1 || start > static_cast<std::int64_t>(text.size()) || n <= 0) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n));
}

namespace {

template <typename Enc>
Text ReplaceTextIn(TextView text, TextView target, TextView replacement, std::int64_t start,
                   std::int64_t count) {
  // A negative count replaces every match, while a count of 0 returns the text unchanged, as does
  // a text with no match. The bytes between matches are copied as they stand, and each match
  // becomes the replacement.
  if (start < 1) start = 1;
  if (text.empty() || target.empty() || start > static_cast<std::int64_t>(text.size()) ||
      count == 0) {
    return Text(text);
  }
  const auto from = static_cast<std::size_t>(start - 1);
  detail::AlignedSearcher<Enc> search(text, target, from);
  std::size_t p = search.Next();
  if (p == TextView::npos) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::int64_t done = 0;
  while (p != TextView::npos) {
    out.append(text.substr(copied, p - copied));
    out.append(replacement);
    search.SkipMatch();
    copied = p + target.size();
    // For example, a count of 2 on "aXaXaX" with target "X" stops after the second match, and the
    // third X stays.
    if (count > 0 && ++done == count) break;
    p = search.Next();
  }
  out.append(text.substr(copied));
  return out;
}

template <typename Enc>
bool ReplaceAllInPlaceIn(Text& text, TextView target, TextView replacement) {
  if (text.empty() || target.empty()) return false;
  // Most rules of a large set find nothing: one fast byte-wise scan settles
  // that without the character-aware search.
  const std::size_t candidate = FindBytes(text, target);
  if (candidate == TextView::npos) return false;
  // The search can begin at a character start shortly before the candidate,
  // with the same pairing as from the first byte.
  const std::size_t from = Enc::ScanStartBefore(text, candidate);
  detail::AlignedSearcher<Enc> search(text, target, from);
  std::size_t p = search.Next();
  if (p == TextView::npos) return false;
  if (replacement.size() > target.size()) {
    // The text grows in its own buffer, moved from the back: a new text for
    // every rule of every block would be a large allocation each time, which
    // some systems map afresh and fault in page by page.
    std::vector<std::size_t> matches;
    // Every match is found before any byte moves, since the moves below shift the text that is
    // searched.
    for (; p != TextView::npos; p = search.Next()) {
      matches.push_back(p);
      search.SkipMatch();
    }
    const std::size_t old_size = text.size();
    text.resize(old_size + matches.size() * (replacement.size() - target.size()));
    char* const data = text.data();
    // For example, "aXbXc" with X replaced by YY has matches at 1 and 3 and a new size of 7.
    // Working from the back, "c" goes to 6, "YY" to 4, "b" to 3 and "YY" to 1, leaving "aYYbYYc";
    // the "a" before the first match never moves.
    std::size_t end = old_size;  // the bytes before it are still where they were
    std::size_t to = text.size();
    for (std::size_t k = matches.size(); k-- > 0;) {
      const std::size_t after = matches[k] + target.size();
      to -= end - after;
      CopyBytes(data + to, data + after, end - after);
      to -= replacement.size();
      CopyBytes(data + to, replacement.data(), replacement.size());
      end = matches[k];
    }
    return true;
  }
  // The text shrinks or keeps its size, so the write position never passes the
  // read position: the bytes still to be searched are never overwritten.
  char* const data = text.data();
  // Both counters begin at the first match, as the bytes before it stay where they are. For
  // example, "aXXbXXc" with XX replaced by Y writes Y at 1, b at 2, Y at 3 and c at 4, then cuts
  // the text to 5 bytes, "aYbYc".
  std::size_t written = p;
  std::size_t copied = p;
  while (p != TextView::npos) {
    if (written != copied) CopyBytes(data + written, data + copied, p - copied);
    written += p - copied;
    CopyBytes(data + written, replacement.data(), replacement.size());
    written += replacement.size();
    search.SkipMatch();
    copied = p + target.size();
    p = search.Next();
  }
  if (written != copied) CopyBytes(data + written, data + copied, text.size() - copied);
  text.resize(written + (text.size() - copied));
  return true;
}

}  // namespace

Text ReplaceText(TextView text, TextView target, TextView replacement, std::int64_t start,
                 std::int64_t count) {
  return ReplaceTextIn<Gbk>(text, target, replacement, start, count);
}

bool ReplaceAllInPlace(Text& text, TextView target, TextView replacement) {
  return ReplaceAllInPlaceIn<Gbk>(text, target, replacement);
}

bool ReplaceAllInPlace(Encoding working, Text& text, TextView target, TextView replacement) {
  return WithEncoding(working, [&](auto enc) {
    return ReplaceAllInPlaceIn<decltype(enc)>(text, target, replacement);
  });
}

// The size in bytes that the working encoding gives to the character at i.
std::size_t CharacterSize(Encoding working, TextView text, std::size_t i) {
  return WithEncoding(working, [&](auto enc) { return decltype(enc)::CharSize(text, i); });
}

// Whether i begins a character, judged from a scan start at or before i that the encoding picks,
// so that the pairing of bytes is read from there up to i.
bool StartsCharacter(Encoding working, TextView text, std::size_t i) {
  return WithEncoding(working, [&](auto enc) {
    using Enc = decltype(enc);
    return Enc::IsCharStart(text, Enc::ScanStartBefore(text, i), i);
  });
}

}  // namespace mirelant
