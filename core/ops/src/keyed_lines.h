#pragma once
// A batch of lines with their keys and the hashes of those keys, for the
// pipelines that look lines up in a LineTable a batch at a time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mirelant/text/text.h"

namespace mirelant::ops::detail {

class KeyedLines {
 public:
  static constexpr std::size_t kSize = 32;

  std::size_t count = 0;
  std::size_t index[kSize];  // the line's number in its text
  std::size_t begin[kSize];
  std::size_t end[kSize];  // where its line end (or the text) begins
  std::uint64_t hash[kSize];

  bool full() const { return count == kSize; }

  // Adds the line [line_begin, line_end) of text with its key: a view into
  // text, or a key held elsewhere, which is then copied in.
  void Add(TextView text, std::size_t line_index, std::size_t line_begin, std::size_t line_end,
           TextView key, std::uint64_t key_hash) {
    const bool copied = key.data() < text.data() || key.data() > text.data() + text.size();
    index[count] = line_index;
    begin[count] = line_begin;
    end[count] = line_end;
    hash[count] = key_hash;
    copied_[count] = copied;
    key_at_[count] = copied ? copies_.size() : static_cast<std::size_t>(key.data() - text.data());
    key_size_[count] = key.size();
    if (copied) copies_.append(key);
    ++count;
  }

  // Adds a line that is its own key.
  void AddLine(std::size_t line_index, std::size_t line_begin, std::size_t line_end,
               std::uint64_t key_hash) {
    index[count] = line_index;
    begin[count] = line_begin;
    end[count] = line_end;
    hash[count] = key_hash;
    copied_[count] = false;
    key_at_[count] = line_begin;
    key_size_[count] = line_end - line_begin;
    ++count;
  }

  // The key of line j, a line of text.
  TextView Key(TextView text, std::size_t j) const {
    return (copied_[j] ? TextView(copies_) : text).substr(key_at_[j], key_size_[j]);
  }

  void Clear() {
    count = 0;
    copies_.clear();
  }

 private:
  std::size_t key_at_[kSize];  // in text, or in copies_
  std::size_t key_size_[kSize];
  bool copied_[kSize];
  std::string copies_;
};

}  // namespace mirelant::ops::detail
