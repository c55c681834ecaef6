#include "mirelant/text/line_key.h"

#include <cstdint>
#include <cstring>

namespace mirelant {

namespace {

// The full-width letters: GBK A3 C1 to A3 DA are Ａ to Ｚ and A3 E1 to A3 FA are
// ａ to ｚ; in UTF-8 Ａ to Ｚ are EF BC A1 to EF BC BA and ａ to ｚ EF BD 81 to
// EF BD 9A.
constexpr unsigned char kGbkFullWidthLead = 0xA3;
constexpr unsigned char kGbkFullWidthUpperFirst = 0xC1;
constexpr unsigned char kGbkFullWidthUpperLast = 0xDA;
constexpr unsigned char kUtf8FullWidthLead = 0xEF;
constexpr unsigned char kUtf8FullWidthUpperMiddle = 0xBC;
constexpr unsigned char kUtf8FullWidthLowerMiddle = 0xBD;
constexpr unsigned char kUtf8FullWidthUpperFirst = 0xA1;
constexpr unsigned char kUtf8FullWidthUpperLast = 0xBA;
constexpr unsigned char kCaseOffset = 0x20;          // from an upper-case letter to its lower case
constexpr unsigned char kUtf8LowerTailShift = 0x20;  // BC A1 to BD 81: the last byte less 0x20

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

bool InRange(char c, unsigned char first, unsigned char last) {
  return Byte(c) >= first && Byte(c) <= last;
}

// Eight bytes at a time: bit 7 of each byte of the masks below says something
// of that byte of the word.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t Load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

void Store8(char* p, std::uint64_t w) { std::memcpy(p, &w, 8); }

// The bytes of w that are 'A' to 'Z'. On the low seven bits no sum carries
// into the next byte; bytes of 0x80 and above are left out.
std::uint64_t AsciiCapitals(std::uint64_t w) {
  const std::uint64_t low = w & ~kHighBits;
  const std::uint64_t from_a = low + kOnes * (0x80 - 'A');
  const std::uint64_t past_z = low + kOnes * (0x80 - 'Z' - 1);
  return from_a & ~past_z & ~w & kHighBits;
}

// Whether some byte of w is 0.
bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & kHighBits) != 0; }

// Whether the line may hold a letter to fold: an ASCII capital anywhere, or
// the byte that starts the encoding's full-width capitals.
bool MayHoldCapitals(TextView line, Encoding working) {
  const unsigned char wide = working == Encoding::kGbk ? kGbkFullWidthLead : kUtf8FullWidthLead;
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    const std::uint64_t w = Load8(line.data() + i);
    if (AsciiCapitals(w) != 0 || HasZeroByte(w ^ (kOnes * wide))) return true;
  }
  for (; i < line.size(); ++i) {
    if (IsAsciiUpper(line[i]) || Byte(line[i]) == wide) return true;
  }
  return false;
}

// Folds the capitals of a text in place eight bytes at a time, when no byte
// of it is 0x80 or above: then true, and changed tells whether anything
// changed. False (nothing changed) for any other text.
bool FoldAscii(std::string& text, bool& changed) {
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= text.size(); i += 8) high |= Load8(text.data() + i);
  for (std::size_t k = i; k < text.size(); ++k) high |= Byte(text[k]);
  if ((high & kHighBits) != 0) return false;
  changed = false;
  for (i = 0; i + 8 <= text.size(); i += 8) {
    const std::uint64_t w = Load8(text.data() + i);
    const std::uint64_t capitals = AsciiCapitals(w);
    changed |= capitals != 0;
    Store8(text.data() + i, w + (capitals >> 2));  // 0x80 >> 2 is the case offset
  }
  for (; i < text.size(); ++i) {
    if (!IsAsciiUpper(text[i])) continue;
    text[i] = static_cast<char>(Byte(text[i]) + kCaseOffset);
    changed = true;
  }
  return true;
}

// Folds the capitals of a GBK text in place, walking it by characters; true
// when anything changed.
bool FoldGbk(std::string& text) {
  bool changed = false;
  for (std::size_t i = 0; i < text.size();) {
    if (!Gbk::IsLeadByte(text[i])) {
      if (IsAsciiUpper(text[i])) {
        text[i] = static_cast<char>(Byte(text[i]) + kCaseOffset);
        changed = true;
      }
      ++i;
      continue;
    }
    if (i + 1 == text.size()) break;  // a lead byte standing last
    if (Byte(text[i]) == kGbkFullWidthLead &&
        InRange(text[i + 1], kGbkFullWidthUpperFirst, kGbkFullWidthUpperLast)) {
      text[i + 1] = static_cast<char>(Byte(text[i + 1]) + kCaseOffset);
      changed = true;
    }
    i += 2;
  }
  return changed;
}

// Whether the n bytes from i on are a whole UTF-8 character: the byte after
// them, if any, starts the next one.
bool WholeUtf8(TextView text, std::size_t i, std::size_t n) {
  return i + n == text.size() || !Utf8::IsTail(text[i + n]);
}

// Folds the capitals of a UTF-8 text in place; true when anything changed.
bool FoldUtf8(std::string& text) {
  bool changed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsAsciiUpper(text[i]) && WholeUtf8(text, i, 1)) {
      text[i] = static_cast<char>(Byte(text[i]) + kCaseOffset);
      changed = true;
    } else if (Byte(text[i]) == kUtf8FullWidthLead && i + 2 < text.size() &&
               Byte(text[i + 1]) == kUtf8FullWidthUpperMiddle &&
               InRange(text[i + 2], kUtf8FullWidthUpperFirst, kUtf8FullWidthUpperLast) &&
               WholeUtf8(text, i, 3)) {
      text[i + 1] = static_cast<char>(kUtf8FullWidthLowerMiddle);
      text[i + 2] = static_cast<char>(Byte(text[i + 2]) - kUtf8LowerTailShift);
      changed = true;
      i += 2;
    }
  }
  return changed;
}

// The bytes of the blank that ends at end, starting where a character starts
// when the line's pairing begins at begin; 0 when none ends there.
std::size_t BlankBefore(TextView line, std::size_t begin, std::size_t end, Encoding working) {
  const bool gbk = working == Encoding::kGbk;
  const auto starts = [&](std::size_t p) { return !gbk || Gbk::IsCharStart(line, begin, p); };
  if (IsBlankByte(line[end - 1]) && starts(end - 1)) return 1;
  const TextView space = gbk ? Gbk::kFullWidthSpace : Utf8::kFullWidthSpace;
  if (end - begin >= space.size() && line.substr(0, end).ends_with(space) &&
      starts(end - space.size())) {
    return space.size();
  }
  return 0;
}

}  // namespace

std::size_t BlankAt(TextView line, std::size_t i, Encoding working) {
  const bool gbk = working == Encoding::kGbk;
  const auto whole = [&](std::size_t n) { return gbk || WholeUtf8(line, i, n); };
  if (IsBlankByte(line[i])) return whole(1) ? 1 : 0;
  const TextView space = gbk ? Gbk::kFullWidthSpace : Utf8::kFullWidthSpace;
  return line.substr(i).starts_with(space) && whole(space.size()) ? space.size() : 0;
}

TextView TrimLineBlanks(TextView line, Encoding working) {
  std::size_t begin = 0;
  while (begin < line.size()) {
    const std::size_t blank = BlankAt(line, begin, working);
    if (blank == 0) break;
    begin += blank;
  }
  std::size_t end = line.size();
  while (end > begin) {
    const std::size_t blank = BlankBefore(line, begin, end, working);
    if (blank == 0) break;
    end -= blank;
  }
  return line.substr(begin, end - begin);
}

bool FoldsTo(TextView text, TextView key, Encoding working, std::string& scratch) {
  if (text.size() != key.size()) return false;
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t w = Load8(text.data() + i);
    high |= w;
    if (w + (AsciiCapitals(w) >> 2) != Load8(key.data() + i)) break;
  }
  for (std::size_t k = i; k < text.size(); ++k) high |= Byte(text[k]);
  // An ASCII text folds byte by byte; any other the way KeyOf folds it (a
  // character there may be more than its first byte).
  if ((high & kHighBits) != 0) return KeyOf(text, working, {true, false}, scratch) == key;
  if (i + 8 <= text.size()) return false;  // a whole word differed
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if ((IsAsciiUpper(c) ? static_cast<char>(Byte(c) + kCaseOffset) : c) != key[i]) return false;
  }
  return true;
}

TextView KeyOf(TextView line, Encoding working, const KeyRule& rule, std::string& scratch) {
  const TextView trimmed = rule.trim ? TrimmedLine(line, working) : line;
  if (!rule.ignore_case || !MayHoldCapitals(trimmed, working)) return trimmed;
  scratch.assign(trimmed);
  bool changed = false;
  if (!FoldAscii(scratch, changed)) {
    changed = working == Encoding::kGbk ? FoldGbk(scratch) : FoldUtf8(scratch);
  }
  return changed ? TextView(scratch) : trimmed;
}

}  // namespace mirelant
