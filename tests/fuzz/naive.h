#pragma once
// Deliberately plain versions of the text routines, written byte by byte from
// their definitions, for the fuzz targets to hold the fast ones against.
//
// The pairing rule they all share: walking from where the scan begins, a byte
// below 0x80 is one character; a byte of 0x80 or above is a character together
// with the byte after it, whatever that is; only as the very last byte of the
// text does it stand alone. A match is tried only where a character starts.
// After a separator or a replaced match the walk starts afresh.
//
// In UTF-8 a character starts at every byte that is not 10xxxxxx, wherever
// the walk began: the walk goes byte by byte and tries a match only at such
// bytes.
//
// No searching helper is shared with the code under test: every comparison
// here is a loop over bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelant::naive {

inline bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

enum class Rule { kGbk, kUtf8 };

// Whether a match may be tried at pos, which the walk has reached.
inline bool MayStartAt(std::string_view text, std::size_t pos, Rule rule) {
  return rule == Rule::kGbk || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

// True when the bytes of text from pos on begin with target (pos + size fits).
inline bool MatchesAt(std::string_view text, std::size_t pos, std::string_view target) {
  if (text.size() - pos < target.size()) return false;
  for (std::size_t k = 0; k < target.size(); ++k) {
    if (text[pos + k] != target[k]) return false;
  }
  return true;
}

// Moves pos over the character starting there; false when it was a lead byte
// standing last (the scan ends there).
inline bool StepCharacter(std::string_view text, std::size_t& pos, Rule rule = Rule::kGbk) {
  if (rule == Rule::kGbk && IsLead(text[pos])) {
    if (pos + 1 == text.size()) return false;
    pos += 2;
  } else {
    pos += 1;
  }
  return true;
}

inline std::vector<std::string> SplitText(std::string_view text, std::string_view sep,
                                          Rule rule = Rule::kGbk) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  if (sep.empty()) {
    lines.emplace_back(text);
    return lines;
  }
  std::size_t line_start = 0;
  std::size_t pos = 0;
  while (text.size() - pos >= sep.size()) {
    if (MayStartAt(text, pos, rule) && MatchesAt(text, pos, sep)) {
      lines.emplace_back(text.substr(line_start, pos - line_start));
      pos += sep.size();
      line_start = pos;
    } else if (!StepCharacter(text, pos, rule)) {
      break;
    }
  }
  if (line_start < text.size()) lines.emplace_back(text.substr(line_start));
  return lines;
}

// An empty target gives 1 when at least one byte is searched.
inline std::int64_t FindText(std::string_view text, std::string_view target, std::int64_t start,
                             Rule rule = Rule::kGbk) {
  if (start < 1) start = 1;
  if (start > static_cast<std::int64_t>(text.size())) return -1;
  if (target.empty()) return 1;
  std::size_t pos = static_cast<std::size_t>(start - 1);
  while (text.size() - pos >= target.size()) {
    if (MayStartAt(text, pos, rule) && MatchesAt(text, pos, target)) {
      return static_cast<std::int64_t>(pos) + 1;
    }
    if (!StepCharacter(text, pos, rule)) break;
  }
  return -1;
}

inline std::int64_t FindLastText(std::string_view text, std::string_view target,
                                 Rule rule = Rule::kGbk) {
  if (text.empty()) return -1;
  if (target.empty()) return 1;
  std::int64_t last = -1;
  std::size_t pos = 0;
  while (text.size() - pos >= target.size()) {
    if (MayStartAt(text, pos, rule) && MatchesAt(text, pos, target)) {
      last = static_cast<std::int64_t>(pos) + 1;
    }
    if (!StepCharacter(text, pos, rule)) break;
  }
  return last;
}

// count below 0 replaces every occurrence. *replaced (when given) receives how
// many were replaced.
inline std::string ReplaceText(std::string_view text, std::string_view target,
                               std::string_view replacement, std::int64_t start, std::int64_t count,
                               std::int64_t* replaced = nullptr, Rule rule = Rule::kGbk) {
  if (replaced != nullptr) *replaced = 0;
  if (start < 1) start = 1;
  if (text.empty() || target.empty() || start > static_cast<std::int64_t>(text.size()) ||
      count == 0) {
    return std::string(text);
  }
  std::size_t pos = static_cast<std::size_t>(start - 1);
  std::string out(text.substr(0, pos));
  std::int64_t done = 0;
  while (text.size() - pos >= target.size()) {
    if (MayStartAt(text, pos, rule) && MatchesAt(text, pos, target)) {
      out.append(replacement);
      pos += target.size();
      ++done;
      if (count > 0 && done == count) break;
      continue;
    }
    const std::size_t from = pos;
    if (!StepCharacter(text, pos, rule)) break;
    out.append(text.substr(from, pos - from));
  }
  out.append(text.substr(pos));
  if (replaced != nullptr) *replaced = done;
  return out;
}

// Full-width forms folded to ASCII, then a leading decimal integer read with
// 32-bit wrap-around.
inline std::int32_t TextToInt(std::string_view text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80 || i + 1 == text.size()) {
      folded += static_cast<char>(b0);
      i += 1;
      continue;
    }
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b0 == 0xA3 && b1 >= 0xA1 && b1 <= 0xFE) {
      folded += static_cast<char>(b1 - 0x80);
    } else if (b0 == 0xA1 && b1 == 0xA1) {
      folded += ' ';
    } else if (b0 == 0xA1 && b1 == 0xAB) {
      folded += '~';
    } else if (b0 == 0xA1 && (b1 == 0xEE || b1 == 0xEF)) {
      folded += '*';
    } else {
      folded += static_cast<char>(b0);
      folded += static_cast<char>(b1);
    }
    i += 2;
  }
  std::size_t i = 0;
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (i < folded.size() && space(folded[i])) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
    negative = folded[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(folded[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// The characters of a line, each as its bytes: in GBK by the pairing rule
// above, in UTF-8 a byte that is not 10xxxxxx with the 10xxxxxx bytes after it.
inline std::vector<std::string> Characters(std::string_view line, Rule rule) {
  std::vector<std::string> characters;
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t next = pos;
    if (rule == Rule::kGbk) {
      StepCharacter(line, next, rule);
      if (next == pos) next = pos + 1;  // a lead byte standing last
    } else {
      next = pos + 1;
      while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
    }
    characters.emplace_back(line.substr(pos, next - pos));
    pos = next;
  }
  return characters;
}

// The comparison key of a line: the characters that are a space, a tab or the
// ideographic space left out at either end (trim), and each capital A-Z or
// full-width capital taken as its small letter (ignore_case).
inline std::string LineKey(std::string_view line, Rule rule, bool ignore_case, bool trim) {
  const bool gbk = rule == Rule::kGbk;
  std::vector<std::string> characters = Characters(line, rule);
  const auto blank = [&](const std::string& c) {
    return c == " " || c == "\t" || c == (gbk ? "\xA1\xA1" : "\xE3\x80\x80");
  };
  std::size_t first = 0;
  std::size_t last = characters.size();
  if (trim) {
    while (first < last && blank(characters[first])) ++first;
    while (last > first && blank(characters[last - 1])) --last;
  }
  std::string key;
  for (std::size_t i = first; i < last; ++i) {
    std::string c = characters[i];
    if (ignore_case) {
      for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const auto lower = static_cast<char>(upper - 'A' + 'a');
        if (c == std::string(1, upper)) c = std::string(1, lower);
        // Full-width: GBK A3 C1 + k, UTF-8 EF BC A1 + k, for the k-th letter.
        const int k = upper - 'A';
        const std::string wide_upper =
            gbk ? std::string{'\xA3', static_cast<char>(0xC1 + k)}
                : std::string{'\xEF', '\xBC', static_cast<char>(0xA1 + k)};
        const std::string wide_lower =
            gbk ? std::string{'\xA3', static_cast<char>(0xE1 + k)}
                : std::string{'\xEF', '\xBD', static_cast<char>(0x81 + k)};
        if (c == wide_upper) c = wide_lower;
      }
    }
    key += c;
  }
  return key;
}

// The three pieces of the extract operation, cut by the plain searches above.
inline std::string TextBeforeFirst(std::string_view line, std::string_view mark) {
  const std::int64_t p = FindText(line, mark, 1);
  if (p == -1) return {};
  return std::string(line.substr(0, static_cast<std::size_t>(p - 1)));
}

inline std::string TextAfterLast(std::string_view line, std::string_view mark) {
  const std::int64_t p = FindLastText(line, mark);
  if (p == -1) return {};
  return std::string(line.substr(static_cast<std::size_t>(p - 1) + mark.size()));
}

inline std::string TextBetween(std::string_view line, std::string_view first,
                               std::string_view second) {
  const std::int64_t p = FindText(line, first, 1);
  if (p == -1) return {};
  const std::string_view rest = line.substr(static_cast<std::size_t>(p - 1) + first.size());
  const std::int64_t q = FindText(rest, second, 1);
  if (q == -1) return {};
  return std::string(rest.substr(0, static_cast<std::size_t>(q - 1)));
}

}  // namespace mirelant::naive
