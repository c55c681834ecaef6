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

// The line without the blanks at either end: a view into it.
TextView TrimLineBlanks(TextView line, Encoding working);

// The key of a line under rule: a view into the line when the rule leaves its
// bytes as they are, else a folded copy held in scratch (which the key then
// views).
TextView KeyOf(TextView line, Encoding working, const KeyRule& rule, std::string& scratch);

}  // namespace mirelant
