#pragma once
// The distinct lines of one text, by their keys: open addressing over 8-byte
// slots that hold a member line's tag and its start offset + 1 (0 marks an
// empty slot), with no list of lines beside them. Remove duplicates keeps one
// for each shard of its input; compare keeps one of the other file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "line_hash.h"
#include "mirelant/text/bytes.h"
#include "mirelant/text/cpu.h"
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
  // they were added. notes: how many numbers (0 to kMostNotes, 0 at first)
  // the table keeps beside each member for its caller. Throws std::bad_alloc
  // for a text past 64 GiB (offsets are 36-bit) or past 2^32 members.
  static constexpr int kMostNotes = 2;
  LineTable(TextView text, const TextFormat& format, const KeyRule& rule, std::size_t capacity,
            bool numbered = false, int notes = 0);

  // The hash lines are placed by: of their keys.
  static std::uint64_t HashOf(TextView key) { return HashBytes(key); }

  // Asks for the home slot of hash (and its member number and notes) to be
  // fetched.
  void Prefetch(std::uint64_t hash) const {
    const std::size_t home = Home(TagOf(hash));
    mirelant::detail::Prefetch(&slots_[home]);
    if (numbered_) mirelant::detail::Prefetch(&members_[home]);
    for (int k = 0; k < notes_count_; ++k) mirelant::detail::Prefetch(&notes_[k][home]);
  }

  // Asks for the first bytes of the member line in hash's home slot when its
  // tag matches (a likely equal key). Reads only the slot Prefetch fetched.
  void PrefetchCandidate(std::uint64_t hash) const {
    const std::uint64_t slot = slots_[Home(TagOf(hash))];
    if (slot == 0 || (slot >> kOffsetBits) != TagOf(hash)) return;
    mirelant::detail::Prefetch(text_.data() + (slot & kOffsetMask) - 1);
  }

  struct Found {
    bool added;            // the line is a new member
    std::uint32_t member;  // the member's number (numbered tables only)
    std::size_t slot;      // where the member is, until the next Insert
  };
  // Adds the line of the table's text that starts at begin and has key key
  // (under an exact rule: the line itself, a view into the text) unless a
  // member's key equals it. Lines come in text order.
  Found Insert(std::size_t begin, TextView key, std::uint64_t hash) {
    if (count_ >= limit_) Grow();  // first, so that the slot found stays
    const std::uint64_t tag = TagOf(hash) << kOffsetBits;
    for (std::size_t s = Home(TagOf(hash));; s = s + 1 == slots_.size() ? 0 : s + 1) {
      const std::uint64_t slot = slots_[s];
      if (slot == 0) {
        if (count_ == UINT32_MAX) TooManyMembers();
        slots_[s] = tag | (static_cast<std::uint64_t>(begin) + 1);
        const auto member = static_cast<std::uint32_t>(count_++);
        if (numbered_) members_[s] = member;
        return {true, member, s};
      }
      if ((slot & ~kOffsetMask) == tag &&
          Equals(static_cast<std::size_t>(slot & kOffsetMask) - 1, key, true, scratch_)) {
        return {false, numbered_ ? members_[s] : 0, s};
      }
    }
  }

  // Note which of the member in slot, as Insert just found it.
  std::uint64_t& Note(int which, std::size_t slot) { return notes_[which][slot]; }
  std::uint64_t Note(int which, std::size_t slot) const { return notes_[which][slot]; }

  // Calls f(member, slot) for every member of a numbered table.
  template <typename F>
  void ForEachMember(F&& f) const {
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      if (slots_[s] != 0) f(members_[s], s);
    }
  }

  // Whether a member's key equals key, the key of a line of any text in the
  // table's working encoding. scratch holds a member's folded key; a table
  // that no longer changes may be asked from several threads, each with its
  // own scratch.
  bool Contains(TextView key, std::uint64_t hash, std::string& scratch) const {
    const std::uint64_t tag = TagOf(hash) << kOffsetBits;
    for (std::size_t s = Home(TagOf(hash));; s = s + 1 == slots_.size() ? 0 : s + 1) {
      const std::uint64_t slot = slots_[s];
      if (slot == 0) return false;
      if ((slot & ~kOffsetMask) == tag &&
          Equals(static_cast<std::size_t>(slot & kOffsetMask) - 1, key, false, scratch)) {
        return true;
      }
    }
  }

  std::size_t size() const { return count_; }
  const KeyRule& rule() const { return rule_; }
  Encoding working() const { return working_; }

 private:
  // A slot holds the top 28 bits of a key's hash (its tag) above the member
  // line's start offset + 1 (36 bits: texts up to 64 GiB). The tag alone
  // places the line in its table, so the table grows by moving slots, never
  // reading a line again.
  static constexpr int kOffsetBits = 36;
  static constexpr int kTagBits = 64 - kOffsetBits;
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;

  static std::uint64_t TagOf(std::uint64_t hash) { return hash >> kOffsetBits; }
  std::size_t Home(std::uint64_t tag) const {
    return static_cast<std::size_t>((tag * slots_.size()) >> kTagBits);
  }
  // Whether the member line starting at member has key as its key. own: key
  // is a line of the table's text.
  //
  // Under an exact rule the member's end is where its bytes stop matching:
  // the member equals key when key's bytes start it and a line end or the
  // text's end follows them. That line end is a true one when key ends where
  // a character ends (the member's pairing then ends there too), which every
  // line followed by its line end does; only a key that ends inside a
  // character (a GBK text's last line) needs the member's end looked up.
  bool Equals(std::size_t member, TextView key, bool own, std::string& scratch) const {
    if (!rule_.exact()) return MemberKeyEquals(member, key, scratch);
    const std::size_t n = key.size();
    if (member + n > text_.size()) return false;
    const char* p = text_.data() + member;
    if (!SameBytes(p, key.data(), n)) return false;
    if (member + n == text_.size()) return true;
    const std::size_t b = break_.size();
    if (member + n + b > text_.size() || p[n] != break_[0] || (b == 2 && p[n + 1] != break_[1])) {
      return false;
    }
    const bool ends_on_character =
        own ? key.data() + n != text_.data() + text_.size() : !EndsInsideCharacter(key, working_);
    return ends_on_character || MemberLineEndsAt(member, member + n + b);
  }
  bool MemberKeyEquals(std::size_t member, TextView key, std::string& scratch) const;
  bool MemberLineEndsAt(std::size_t member, std::size_t end) const;
  // The member line starting at member.
  TextView LineAt(std::size_t member) const;
  [[noreturn]] static void TooManyMembers();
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
  int notes_count_;
  std::vector<std::uint64_t> notes_[kMostNotes];  // beside slots_
  std::size_t count_ = 0;
  std::size_t limit_ = 0;
  std::string scratch_;  // Insert's member key
};

}  // namespace mirelant::ops::detail
