#pragma once
// Which of many byte strings occur in a text, found in one scan.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "mirelant/ops/work_pace.h"
#include "mirelant/text/text.h"

namespace mirelant::ops::detail {

// A filter on the first two bytes of every string (the first byte alone for a
// one-byte string) lets most positions of the text pass with one lookup in a
// small table; at the rest, the strings that begin with those bytes are
// compared whole. Occurrences are byte-wise, wherever they start: a superset of
// the character-aligned ones.
class TextSetFinder {
 public:
  // The strings must outlive the finder. Empty strings never occur.
  explicit TextSetFinder(std::vector<TextView> texts);

  // occurs[k] is true when texts[k] occurs in text. Asks pace whether to go
  // on every few thousand positions (many strings that begin alike make a
  // position slow): nothing once it says no.
  std::optional<std::vector<bool>> Occurring(TextView text, WorkPace& pace) const;
  std::vector<bool> Occurring(TextView text) const { return *Occurring(text, UntoldPace()); }

 private:
  bool PairMayStart(std::uint32_t pair) const {
    return ((pair_bits_[pair >> 6] >> (pair & 63)) & 1) != 0;
  }

  std::vector<TextView> texts_;
  std::vector<std::uint64_t> pair_bits_;            // 65536 bits: a string of 2+ bytes starts so
  std::vector<std::uint32_t> pair_first_;           // 65537 offsets into pair_members_
  std::vector<std::uint32_t> pair_members_;         // string numbers by their first two bytes
  std::vector<std::uint32_t> single_members_[256];  // one-byte strings by their byte
  bool any_single_[256] = {};
};

}  // namespace mirelant::ops::detail
