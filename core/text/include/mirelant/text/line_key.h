#pragma once
// The key two lines are compared by: the line itself, or the line with the
// blanks at either end left out and the case of Latin letters made one.
//
// - Case: A-Z are taken as a-z, and the full-width Ａ-Ｚ as ａ-ｚ (GBK A3 C1 to
//   A3 DA as A3 E1 to A3 FA; U+FF21 to U+FF3A as U+FF41 to U+FF5A), in both
//   working encodings and nothing beyond them, so that a line compares alike
//   whichever encoding holds it. A byte inside a two-byte GBK character is
//   never a letter: 0x81 0x41 and 0x81 0x61 stay different.
// - Blanks: the space, the tab and the ideographic space (U+3000, GBK A1 A1),
//   where a character starts, as many as stand at the line's start and end.
//
// Folding keeps every character's length, so a key is never longer than its
// line. Characters are those of the working encoding as the line routines
// pair them (mirelant/text/encoding.h), counted from the line's first byte.

#include <cstddef>
#include <string>

#include "mirelant/text/encoding.h"
#include "mirelant/text/text.h"

namespace mirelant {

struct KeyRule {
  bool ignore_case = false;
  bool trim = false;

  // Every line is its own key.
  bool exact() const { return !ignore_case && !trim; }
  friend bool operator==(const KeyRule&, const KeyRule&) = default;
};

// The bytes of the blank that starts at i (where a character starts, i before
// the end), or 0 when no blank starts there.
std::size_t BlankAt(TextView text, std::size_t i, Encoding working);

// The line without the blanks at either end: a view into it.
TextView TrimLineBlanks(TextView line, Encoding working);

// TrimLineBlanks, first looking at the two end bytes only: most lines start
// and end with no byte a blank starts or ends with (a space, a tab, 0xA1 in
// GBK, 0xE3 and 0x80 in UTF-8).
inline TextView TrimmedLine(TextView line, Encoding working) {
  const auto may_start = [working](unsigned char c) {
    return c == ' ' || c == '\t' || c == (working == Encoding::kGbk ? 0xA1 : 0xE3);
  };
  const auto may_end = [working](unsigned char c) {
    return c == ' ' || c == '\t' || c == (working == Encoding::kGbk ? 0xA1 : 0x80);
  };
  if (line.empty() || (!may_start(static_cast<unsigned char>(line.front())) &&
                       !may_end(static_cast<unsigned char>(line.back())))) {
    return line;
  }
  return TrimLineBlanks(line, working);
}

// The key of a line under rule: a view into the line when the rule leaves its
// bytes as they are, else a folded copy held in scratch (which the key then
// views).
TextView KeyOf(TextView line, Encoding working, const KeyRule& rule, std::string& scratch);

// Whether text with its capitals folded is key: KeyOf(text, working,
// {true, false}, scratch) == key, compared eight bytes at a time without a
// copy where text is ASCII.
bool FoldsTo(TextView text, TextView key, Encoding working, std::string& scratch);

}  // namespace mirelant
