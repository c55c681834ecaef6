/*
 * Finds, in one pass, which of a set of byte strings occur anywhere in a text. The constructor
 * files one-byte strings under their byte and longer ones under their first two bytes, in buckets
 * laid out by a counting sort. Occurring then marks, at each text position, the one-byte strings
 * for that byte and checks only the longer strings sharing the two bytes there. Empty strings are
 * never filed and stay unmarked.
 */
#include "text_set_finder.h"

#include "mirelant/text/bytes.h"

namespace mirelant::ops::detail {

namespace {

// The two bytes at p as one number, the first in the low byte: bytes 0x61, 0x62 give 0x6261.
std::uint32_t PairAt(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8;
}

}  // namespace

TextSetFinder::TextSetFinder(std::vector<TextView> texts)
    : texts_(std::move(texts)), pair_bits_(65536 / 64, 0), pair_first_(65537, 0) {
  for (std::size_t k = 0; k < texts_.size(); ++k) {
    const TextView t = texts_[k];
    if (t.size() == 1) {
      const auto byte = static_cast<unsigned char>(t[0]);
      single_members_[byte].push_back(static_cast<std::uint32_t>(k));
      any_single_[byte] = true;
    } else if (t.size() >= 2) {
      // Counts each pair's strings one slot ahead, so the running sum below turns
      // pair_first_[pair] into where that pair's members begin.
      ++pair_first_[PairAt(t.data()) + 1];
    }
  }
  for (std::size_t pair = 0; pair < 65536; ++pair) pair_first_[pair + 1] += pair_first_[pair];
  pair_members_.resize(pair_first_[65536]);
  // next hands out each bucket's slots in turn, so a pair's members keep their order in texts_.
  std::vector<std::uint32_t> next(pair_first_.begin(), pair_first_.end() - 1);
  for (std::size_t k = 0; k < texts_.size(); ++k) {
    if (texts_[k].size() < 2) continue;
    const std::uint32_t pair = PairAt(texts_[k].data());
    pair_members_[next[pair]++] = static_cast<std::uint32_t>(k);
    pair_bits_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
  }
}

std::optional<std::vector<bool>> TextSetFinder::Occurring(TextView text, WorkPace& pace) const {
  constexpr std::size_t kPositionsPerPace = 4096;
  std::vector<bool> occurs(texts_.size(), false);
  std::size_t left = 0;  // strings that can still be found
  // Empty strings can never be marked, so they are not counted; the scan stops early once every
  // other string is found.
  for (const TextView t : texts_) left += t.empty() ? 0 : 1;
  const char* const p = text.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n && left > 0; ++i) {
    // A stop gives nothing rather than a partial answer.
    if (i % kPositionsPerPace == 0 && i > 0 && !pace.GoOn()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(p[i]);
    if (any_single_[byte]) {
      for (const std::uint32_t k : single_members_[byte]) {
        if (!occurs[k]) {
          occurs[k] = true;
          --left;
        }
      }
    }
    // The last byte can start only a one-byte string.
    if (i + 1 == n) break;
    const std::uint32_t pair = PairAt(p + i);
    if (!PairMayStart(pair)) continue;
    for (std::uint32_t m = pair_first_[pair]; m < pair_first_[pair + 1]; ++m) {
      const std::uint32_t k = pair_members_[m];
      const TextView t = texts_[k];
      // The pair already matched the first two bytes; only the rest are compared, once the string
      // fits before the text's end.
      if (occurs[k] || t.size() > n - i || !SameBytes(p + i + 2, t.data() + 2, t.size() - 2)) {
        continue;
      }
      occurs[k] = true;
      --left;
    }
  }
  return occurs;
}

}  // namespace mirelant::ops::detail
