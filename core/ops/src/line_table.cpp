#include "line_table.h"

#include <algorithm>
#include <new>
#include <utility>

#include "mirelant/text/lines.h"
#include "mirelant/text/memory.h"

namespace mirelant::ops::detail {

bool EndsInsideCharacter(TextView text, Encoding working) {
  return working == Encoding::kGbk && !Gbk::IsCharStart(text, 0, text.size());
}

LineTable::LineTable(TextView text, const TextFormat& format, const KeyRule& rule,
                     std::size_t capacity, bool numbered, int notes)
    : text_(text),
      format_(format),
      working_(WorkingEncoding(format.encoding)),
      rule_(rule),
      break_(LineBreakOf(format.line_end)),
      numbered_(numbered),
      notes_count_(std::clamp(notes, 0, kMostNotes)) {
  if (text.size() > kOffsetMask - 1) throw std::bad_alloc();
  Resize(std::max<std::size_t>(capacity, 16));
}

TextView LineTable::LineAt(std::size_t member) const {
  return text_.substr(member, EndOfLineAt(text_, member, format_) - member);
}

// The member's key is its line's, but found without looking for the line's
// end first: a member that starts with no blank has a key of key's length
// only when its first bytes, folded, are key, and nothing but blanks (where
// trimmed) follows them up to its line end, from where a character starts.
bool LineTable::MemberKeyEquals(std::size_t member, TextView key, std::string& scratch) const {
  const TextView rest = text_.substr(member);
  // Most members that match are the key's bytes as they stand with their
  // line end right after them: a key, folded and without blanks at its ends,
  // is its own key.
  if (rest.starts_with(key) && rest.substr(key.size()).starts_with(break_) &&
      (working_ != Encoding::kGbk || Gbk::IsCharStart(rest, 0, key.size()))) {
    return true;
  }
  const bool leading_blank = rule_.trim && !rest.empty() && BlankAt(rest, 0, working_) > 0;
  if (leading_blank) return KeyOf(LineAt(member), working_, rule_, scratch) == key;
  const std::size_t n = key.size();
  if (n > rest.size()) return false;
  const TextView head = rest.substr(0, n);
  if (rule_.ignore_case ? !FoldsTo(head, key, working_, scratch) : head != key) return false;
  std::size_t at = n;
  if (working_ == Encoding::kGbk && !Gbk::IsCharStart(rest, 0, at)) return false;
  while (rule_.trim && at < rest.size()) {
    const std::size_t blank = BlankAt(rest, at, working_);
    if (blank == 0) break;
    at += blank;
  }
  return at == rest.size() || rest.substr(at).starts_with(break_);
}

bool LineTable::MemberLineEndsAt(std::size_t member, std::size_t end) const {
  return SkipLines(text_, member, 1, format_).end == end;
}

void LineTable::TooManyMembers() { throw std::bad_alloc(); }

void LineTable::Resize(std::size_t capacity) {
  slots_.clear();
  slots_.shrink_to_fit();
  slots_.reserve(capacity);
  AdviseHugePages(slots_.data(), capacity * sizeof(std::uint64_t));
  slots_.assign(capacity, 0);
  if (numbered_) {
    members_.clear();
    members_.shrink_to_fit();
    members_.assign(capacity, 0);
  }
  for (int k = 0; k < notes_count_; ++k) {
    notes_[k].clear();
    notes_[k].shrink_to_fit();
    notes_[k].assign(capacity, 0);
  }
  limit_ = capacity / 20 * 17;
}

// Half as large again.
void LineTable::Grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  std::vector<std::uint32_t> old_members = std::move(members_);
  std::vector<std::uint64_t> old_notes[kMostNotes];
  for (int k = 0; k < notes_count_; ++k) old_notes[k] = std::move(notes_[k]);
  Resize(old.size() / 2 * 3);
  for (std::size_t i = 0; i < old.size(); ++i) {
    const std::uint64_t slot = old[i];
    if (slot == 0) continue;
    std::size_t s = Home(slot >> kOffsetBits);
    while (slots_[s] != 0) s = s + 1 == slots_.size() ? 0 : s + 1;
    slots_[s] = slot;
    if (numbered_) members_[s] = old_members[i];
    for (int k = 0; k < notes_count_; ++k) notes_[k][s] = old_notes[k][i];
  }
}

}  // namespace mirelant::ops::detail
