#pragma once
// The order a merge visits the entries of a folder in, the same on every
// system: natural name order.

#include <string_view>

namespace mirelant::ops {

// Whether name a comes before name b: runs of ASCII digits compare as the
// numbers they spell ("bak2" before "bak10"), ASCII letters without case,
// everything else by code point (names are UTF-8, whose bytes compare in
// code-point order). Names this order holds equal ("a" and "A", "7" and
// "07") compare by their bytes, so that the order is total.
bool NaturalNameLess(std::string_view a, std::string_view b);

}  // namespace mirelant::ops
