#pragma once
// The distinct lines of one text, by their keys: open addressing over 8-byte
// slots that hold a member line's tag and its start offset + 1 (0 marks an
// empty slot), with no list of lines beside them. Remove duplicates keeps one
// for each shard of its input; compare keeps one of the other file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mirelant/text/format.h"
#include "mirelant/text/line_key.h"
#include "mirelant/text/text.h"

namespace mirelant::ops::detail {

// Whether a working text ends inside a character: a GBK text whose last byte
// is a lead byte standing alone (after a run of lead bytes of odd length). A
// line end after such a text is no line end. UTF-8 texts never do.
bool EndsInsideCharacter(TextView text, Encoding working);

class LineTable {
 public:
  // A table of lines of text (a working text in format) compared by rule,
  // with room for capacity members at first (it grows by half again when it
  // is 85% full). numbered: members are numbered 0, 1, 2, ... in the order
  // they were added. Throws std::bad_alloc for a text past 64 GiB (offsets
  // are 36-bit) or past 2^32 members.
  LineTable(TextView text, const TextFormat& format, const KeyRule& rule, std::size_t capacity,
            bool numbered = false);

  // The hash lines are placed by: of their keys.
  static std::uint64_t HashOf(TextView key);

  // Asks for the home slot of hash (and its member number) to be fetched.
  void Prefetch(std::uint64_t hash) const;

  // Asks for the first bytes of the member line in hash's home slot when its
  // tag matches (a likely equal key). Reads only the slot Prefetch fetched.
  void PrefetchCandidate(std::uint64_t hash) const;

  struct Found {
    bool added;            // the line is a new member
    std::uint32_t member;  // the member's number (numbered tables only)
  };
  // Adds the line of the table's text that starts at begin and has key key
  // (under an exact rule: the line itself, a view into the text) unless a
  // member's key equals it. Lines come in text order.
  Found Insert(std::size_t begin, TextView key, std::uint64_t hash);

  // Whether a member's key equals key, the key of a line of any text in the
  // table's working encoding. scratch holds a member's folded key; a table
  // that no longer changes may be asked from several threads, each with its
  // own scratch.
  bool Contains(TextView key, std::uint64_t hash, std::string& scratch) const;

  std::size_t size() const { return count_; }
  const KeyRule& rule() const { return rule_; }
  Encoding working() const { return working_; }

 private:
  std::size_t Home(std::uint64_t tag) const;
  // Whether the member line starting at member has key as its key. own: key
  // is a line of the table's text (exact rule).
  bool Equals(std::size_t member, TextView key, bool own, std::string& scratch) const;
  // The member line starting at member.
  TextView LineAt(std::size_t member) const;
  void Resize(std::size_t capacity);
  void Grow();

  TextView text_;
  TextFormat format_;
  Encoding working_;
  KeyRule rule_;
  TextView break_;
  bool numbered_;
  std::vector<std::uint64_t> slots_;
  std::vector<std::uint32_t> members_;  // beside slots_, when numbered
  std::size_t count_ = 0;
  std::size_t limit_ = 0;
  std::string scratch_;  // Insert's member key
};

}  // namespace mirelant::ops::detail
