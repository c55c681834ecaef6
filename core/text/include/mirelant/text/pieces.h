#pragma once
// The piece of a line before, after or between marks. Each searches
// character-aware in the line's working encoding (a mark is found only where a
// character starts), compares bytes exactly, and returns a view into line: the
// empty view when the piece is not found.

#include "mirelant/text/encoding.h"
#include "mirelant/text/text.h"

namespace mirelant {

// The bytes before the first occurrence of mark; empty when mark does not occur.
TextView TextBeforeFirst(TextView line, TextView mark, Encoding working = Encoding::kGbk);

// The bytes after the last occurrence of mark, occurrences allowed to overlap
// (the last "aa" of "xaaa" starts at its third byte); empty when mark does not
// occur.
TextView TextAfterLast(TextView line, TextView mark, Encoding working = Encoding::kGbk);

// The bytes between the first occurrence of first and the first occurrence of
// second after it; empty when either is missing.
TextView TextBetween(TextView line, TextView first, TextView second,
                     Encoding working = Encoding::kGbk);

}  // namespace mirelant
