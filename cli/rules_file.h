#pragma once
// The rules file of replace: text in any format a run detects (UTF-8 with or
// without a mark, UTF-16 with a mark, GBK), one rule per line.

#include <string>
#include <string_view>
#include <variant>

#include "args.h"

namespace mirelant::cli {

// Reads path and gives its rules as UTF-8 joined with CR LF, the form of the
// rules box. Lines end in LF or CR LF; a final line break adds no rule; an
// empty line inside is an empty rule; a byte-order mark is dropped. A file
// that cannot be read fails with exit 1 and the core's own message; one that
// is no text (a NUL byte, or bytes none of the formats can hold) fails as a
// usage error naming the file and the formats it may be in.
std::variant<std::string, ParseFailure> ReadRulesFile(const std::string& path);

// The usage error for rules (as ReadRulesFile gives them) of which a line has
// no GBK form, naming the first such line.
ParseFailure RulesFileLineFailure(std::string_view rules);

}  // namespace mirelant::cli
