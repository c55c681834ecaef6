#pragma once
// Finding character-aligned matches fast: the byte-search engine finds a
// candidate, and the encoding's rule tells whether it starts a character.

#include <cstddef>
#include <string_view>

#include "mirelant/text/cpu.h"
#include "mirelant/text/encoding.h"

namespace mirelant::detail {

// Searches text for character-aligned occurrences of a non-empty target. The
// scan (and the pairing of multi-byte characters) begins at `from`.
template <typename Encoding = Gbk>
class AlignedSearcher {
 public:
  AlignedSearcher(std::string_view text, std::string_view target, std::size_t from)
      : text_(text), target_(target), boundary_(from), pos_(from) {}

  // The next aligned match at or after the current position, or npos. The
  // position then stays at the match: call SkipMatch or StepOver to go on.
  std::size_t Next() {
    const std::size_t n = text_.size();
    const std::size_t m = target_.size();
    while (pos_ + m <= n) {
      const std::size_t hit = FindBytes(text_.substr(pos_), target_);
      if (hit == std::string_view::npos) break;
      const std::size_t p = pos_ + hit;
      if (Encoding::IsCharStart(text_, boundary_, p)) {
        boundary_ = p;
        pos_ = p;
        return p;
      }
      // p lies inside a character: the search goes on from the next start.
      boundary_ = Encoding::NextStartAfterInner(p);
      pos_ = boundary_;
    }
    pos_ = n;
    return std::string_view::npos;
  }

  // Goes on after the match just found; pairing starts afresh there.
  void SkipMatch() {
    pos_ += target_.size();
    boundary_ = pos_;
  }

  // Goes on with the character after the match's first one (overlapping matches).
  void StepOver() {
    pos_ += Encoding::CharSize(text_, pos_);
    boundary_ = pos_;
  }

 private:
  std::string_view text_;
  std::string_view target_;
  std::size_t boundary_;  // a known character start at or before pos_
  std::size_t pos_;
};

}  // namespace mirelant::detail
