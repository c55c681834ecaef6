#include "line_table.h"

#include <cstring>
#include <new>
#include <utility>

#include "line_hash.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/memory.h"

namespace mirelant::ops::detail {

namespace {

// A slot holds the top 28 bits of a key's hash (its tag) above the member
// line's start offset + 1 (36 bits: texts up to 64 GiB). The tag alone places
// the line in its table, so the table grows by moving slots, never reading a
// line again.
constexpr int kOffsetBits = 36;
constexpr int kTagBits = 64 - kOffsetBits;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
constexpr std::size_t kMostMembers = UINT32_MAX;

std::uint64_t TagOf(std::uint64_t hash) { return hash >> kOffsetBits; }

}  // namespace

bool EndsInsideCharacter(TextView text, Encoding working) {
  return working == Encoding::kGbk && !Gbk::IsCharStart(text, 0, text.size());
}

LineTable::LineTable(TextView text, const TextFormat& format, const KeyRule& rule,
                     std::size_t capacity, bool numbered)
    : text_(text),
      format_(format),
      working_(WorkingEncoding(format.encoding)),
      rule_(rule),
      break_(LineBreakOf(format.line_end)),
      numbered_(numbered) {
  if (text.size() > kOffsetMask - 1) throw std::bad_alloc();
  Resize(std::max<std::size_t>(capacity, 16));
}

std::uint64_t LineTable::HashOf(TextView key) { return HashBytes(key); }

std::size_t LineTable::Home(std::uint64_t tag) const {
  return static_cast<std::size_t>((tag * slots_.size()) >> kTagBits);
}

void LineTable::Prefetch(std::uint64_t hash) const {
  const std::size_t home = Home(TagOf(hash));
  mirelant::detail::Prefetch(&slots_[home]);
  if (numbered_) mirelant::detail::Prefetch(&members_[home]);
}

void LineTable::PrefetchCandidate(std::uint64_t hash) const {
  const std::uint64_t slot = slots_[Home(TagOf(hash))];
  if (slot == 0 || (slot >> kOffsetBits) != TagOf(hash)) return;
  mirelant::detail::Prefetch(text_.data() + (slot & kOffsetMask) - 1);
}

LineTable::Found LineTable::Insert(std::size_t begin, TextView key, std::uint64_t hash) {
  const std::uint64_t tag = TagOf(hash) << kOffsetBits;
  for (std::size_t s = Home(TagOf(hash));; s = s + 1 == slots_.size() ? 0 : s + 1) {
    const std::uint64_t slot = slots_[s];
    if (slot == 0) {
      if (count_ == kMostMembers) throw std::bad_alloc();
      slots_[s] = tag | (static_cast<std::uint64_t>(begin) + 1);
      const auto member = static_cast<std::uint32_t>(count_);
      if (numbered_) members_[s] = member;
      if (++count_ > limit_) Grow();
      return {true, member};
    }
    if ((slot & ~kOffsetMask) == tag &&
        Equals(static_cast<std::size_t>(slot & kOffsetMask) - 1, key, true, scratch_)) {
      return {false, numbered_ ? members_[s] : 0};
    }
  }
}

bool LineTable::Contains(TextView key, std::uint64_t hash, std::string& scratch) const {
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

TextView LineTable::LineAt(std::size_t member) const {
  const LineRun run = SkipLines(text_, member, 1, format_);
  const std::size_t end = run.ended_with_break ? run.end - break_.size() : run.end;
  return text_.substr(member, end - member);
}

// Under an exact rule the member's end is where its bytes stop matching: the
// member equals key when key's bytes start it and a line end or the text's
// end follows them. That line end is a true one when key ends where a
// character ends (the member's pairing then ends there too), which every line
// followed by its line end does; only a key that ends inside a character (a
// GBK text's last line) needs the member's end looked up.
bool LineTable::Equals(std::size_t member, TextView key, bool own, std::string& scratch) const {
  if (!rule_.exact()) return KeyOf(LineAt(member), working_, rule_, scratch) == key;
  const std::size_t n = key.size();
  if (member + n > text_.size()) return false;
  const char* p = text_.data() + member;
  if (std::memcmp(p, key.data(), n) != 0) return false;
  if (member + n == text_.size()) return true;
  const std::size_t b = break_.size();
  if (member + n + b > text_.size() || std::memcmp(p + n, break_.data(), b) != 0) return false;
  const bool ends_on_character =
      own ? key.data() + n != text_.data() + text_.size() : !EndsInsideCharacter(key, working_);
  if (ends_on_character) return true;
  return SkipLines(text_, member, 1, format_).end == member + n + b;
}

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
  limit_ = capacity / 20 * 17;
}

// Half as large again.
void LineTable::Grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  std::vector<std::uint32_t> old_members = std::move(members_);
  Resize(old.size() / 2 * 3);
  for (std::size_t i = 0; i < old.size(); ++i) {
    const std::uint64_t slot = old[i];
    if (slot == 0) continue;
    std::size_t s = Home(slot >> kOffsetBits);
    while (slots_[s] != 0) s = s + 1 == slots_.size() ? 0 : s + 1;
    slots_[s] = slot;
    if (numbered_) members_[s] = old_members[i];
  }
}

}  // namespace mirelant::ops::detail
