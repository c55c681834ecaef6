#include "mirelant/ops/generate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/encoding.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/random.h"

namespace mirelant::ops {

namespace {

constexpr TextView kSpace = " ";

bool IsBlank(TextView character, Encoding working) {
  return character == kSpace ||
         character == (working == Encoding::kGbk ? Gbk::kFullWidthSpace : Utf8::kFullWidthSpace);
}

// The rule without the blanks at either end. The trailing run is found by
// walking whole characters, so 0xA1 0xA1 counts only where it is one character.
TextView TrimBlanks(TextView rule, Encoding working) {
  std::size_t begin = 0;
  while (begin < rule.size()) {
    const std::size_t size = CharacterSize(working, rule, begin);
    if (!IsBlank(rule.substr(begin, size), working)) break;
    begin += size;
  }
  std::size_t end = begin;
  for (std::size_t i = begin; i < rule.size();) {
    const std::size_t size = CharacterSize(working, rule, i);
    const bool blank = IsBlank(rule.substr(i, size), working);
    i += size;
    if (!blank) end = i;
  }
  return rule.substr(begin, end - begin);
}

// The placeholder bytes of the settings.
struct Placeholders {
  char digit;
  char letter;
  char chinese;
};

constexpr Placeholders PlaceholdersOf() {
  return {kDigitPlaceholder, kLetterPlaceholder, kChinesePlaceholder};
}

// The first and second bytes of RandomChineseCharacter lie in this range.
constexpr unsigned kChineseLow = 0xB0;
constexpr unsigned kChineseHigh = 0xDA;
constexpr unsigned kChineseSpan = kChineseHigh - kChineseLow + 1;

// The UTF-8 form (three bytes) of a character RandomChineseCharacter gives.
TextView Utf8OfChineseCharacter(TextView gbk) {
  static const std::vector<Text> table = [] {
    std::vector<Text> t;
    for (unsigned b0 = kChineseLow; b0 <= kChineseHigh; ++b0) {
      for (unsigned b1 = kChineseLow; b1 <= kChineseHigh; ++b1) {
        t.push_back(GbkToUtf8(Text{static_cast<char>(b0), static_cast<char>(b1)}));
      }
    }
    return t;
  }();
  const auto b0 = static_cast<unsigned char>(gbk[0]) - kChineseLow;
  const auto b1 = static_cast<unsigned char>(gbk[1]) - kChineseLow;
  return table[b0 * kChineseSpan + b1];
}

// Lines made from one version of the rule, built in a block that is handed to
// the output whole. The trimmed rule (with room for every placeholder's value,
// and the line end) is compiled once per version together with where each
// value goes, and the block is prefilled with copies of it: filling a line
// then only overwrites those bytes. Lines are written in the working encoding
// of the output, GBK or UTF-8, where a Chinese character takes 2 or 3 bytes.
class LineBlock {
 public:
  explicit LineBlock(const TextFormat& format)
      : working_(WorkingEncoding(format.encoding)), line_end_(LineBreakOf(format.line_end)) {}

  void Compile(TextView rule) {
    digit_draws_.reset();  // the generator's state back to the thread
    const Placeholders marks = PlaceholdersOf();
    rule = TrimBlanks(rule, working_);
    Text line;
    digits_.clear();
    letters_.clear();
    chinese_.clear();
    for (std::size_t i = 0; i < rule.size();) {
      const std::size_t size = CharacterSize(working_, rule, i);
      const char c = rule[i];
      if (size == 1 && c == marks.digit) {
        digits_.push_back(line.size());
      } else if (size == 1 && c == marks.letter) {
        letters_.push_back(line.size());
      } else if (size == 1 && c == marks.chinese) {
        chinese_.push_back(line.size());
        line.append(ChineseSize() - 1, c);  // room for the character's other bytes
      }
      line.append(rule.substr(i, size));
      i += size;
    }
    line.append(line_end_);
    line_size_ = line.size();
    capacity_ = std::max<std::size_t>(1, kBlockBytes / line_size_);
    block_.clear();
    block_.reserve(capacity_ * line_size_);
    for (std::size_t i = 0; i < capacity_; ++i) block_.append(line);
    used_ = 0;
  }

  // Fills the next line with new values: all digits left to right, then the
  // letters, then the Chinese characters, each drawn on its own.
  void FillNext() {
    char* const line = block_.data() + used_ * line_size_;
    // Each digit is the one byte of IntToText(RandomInt(0, 9)).
    if (letters_.empty() && chinese_.empty()) {
      // Nothing else draws until the next version of the rule: the state
      // stays here from line to line.
      if (!digit_draws_) digit_draws_.emplace();
      for (std::size_t at : digits_) line[at] = static_cast<char>('0' + digit_draws_->Int(0, 9));
    } else {
      RandomDraws random;
      for (std::size_t at : digits_) line[at] = static_cast<char>('0' + random.Int(0, 9));
    }
    for (std::size_t at : letters_) line[at] = RandomLetter().front();
    for (std::size_t at : chinese_) {
      const Text gbk = RandomChineseCharacter();
      const TextView character = working_ == Encoding::kGbk ? gbk : Utf8OfChineseCharacter(gbk);
      std::copy(character.begin(), character.end(), line + at);
    }
    ++used_;
  }

  bool full() const { return used_ == capacity_; }
  // The lines filled since the last Clear, in JoinLines form.
  TextView Filled() const { return TextView(block_.data(), used_ * line_size_); }
  void Clear() { used_ = 0; }

 private:
  static constexpr std::size_t kBlockBytes = 1 << 16;

  std::size_t ChineseSize() const { return working_ == Encoding::kGbk ? 2 : 3; }

  Encoding working_;
  TextView line_end_;
  Text block_;
  std::size_t line_size_ = 0;
  std::size_t capacity_ = 0;  // lines in the block
  std::size_t used_ = 0;      // lines filled
  std::vector<std::size_t> digits_;
  std::vector<std::size_t> letters_;
  std::vector<std::size_t> chinese_;
  // The draws of a rule of digits alone, held from line to line (declared
  // last: it hands the state back when the block ends).
  std::optional<RandomDraws> digit_draws_;
};

// A rule holding CR or LF would make one generated line two: false (after the
// message) for such a rule.
bool CheckRuleIsOneLine(const Run& run, TextView rule) {
  if (rule.find_first_of("\r\n") == TextView::npos) return true;
  run.ShowMessage(texts::kRuleHasBreak);
  return false;
}

// After the save dialog, before the output is opened: the rule as it stands
// (one GBK cannot hold is told when the run reads it).
bool CheckRuleAtStart(const Run& run) {
  return CheckRuleIsOneLine(run, run.Current(Field::kGenerateRule));
}

// The count as it stands, or nothing (after the message) when it is below 1.
std::optional<std::int32_t> ReadCount(const Run& run) {
  return ReadPositiveCount(run, Field::kGenerateCount, texts::kNeedCount);
}

// GBK with CR LF unless the save dialog or the request chose otherwise; never a mark.
TextFormat GeneratedFormat(const Run& run, const SaveAnswer& output) {
  const FormatChoice& choice = run.request().format;
  return TextFormat{output.encoding.value_or(choice.encoding.value_or(Encoding::kGbk)), false,
                    choice.line_end.value_or(LineEnd::kCrLf)};
}

RunOutcome GenerateLines(const Run& run, const SaveAnswer& output, std::int32_t count) {
  const std::int64_t start = MonotonicMilliseconds();
  run.SetStatus(texts::kGenerating);
  SeedRandom();
  const TextFormat format = GeneratedFormat(run, output);
  OutputFile out(run, output.path, format);
  if (!out.ok()) return RunOutcome::kStopped;
  const std::int64_t lines = std::min<std::int64_t>(count, OutputLineLimit());
  if (lines < count) out.MarkCut();
  WatchedText rule(run, Field::kGenerateRule, out.working());
  LineBlock block(format);
  ProgressMeter& meter = run.progress();
  meter.Begin(Phase::kWork, Unit::kLines, lines);
  for (std::int64_t i = 0; i < lines; ++i) {
    if (!meter.Advance(i)) return RunOutcome::kStopped;
    if (rule.Refresh()) {
      if (!rule.ok()) {
        ShowMessage(run, texts::kNotGbk);
        return RunOutcome::kStopped;
      }
      if (!CheckRuleIsOneLine(run, rule.text())) return RunOutcome::kStopped;
      // The lines of the earlier version go out before the block is rebuilt.
      if (!out.Append(block.Filled())) return RunOutcome::kStopped;
      block.Compile(rule.text());
    }
    block.FillNext();
    if (block.full()) {
      if (!out.Append(block.Filled())) return RunOutcome::kStopped;
      block.Clear();
    }
  }
  meter.Advance(lines);
  if (!out.Append(block.Filled())) return RunOutcome::kStopped;
  RunSummary summary;
  summary.lines_written = lines;
  return FinishOutput(run, out, texts::kGeneratedIn, start, summary);
}

}  // namespace

Text RandomLetter() {
  SeedRandom();
  return Text(1, static_cast<char>(RandomInt(97, 122)));
}

Text RandomChineseCharacter() {
  SeedRandom();
  Text character(2, '\0');
  character[0] = static_cast<char>(256 - RandomInt(38, 80));
  character[1] = static_cast<char>(256 - RandomInt(38, 80));
  return character;
}

std::optional<std::string_view> GenerateRefusal(const RunRequest& request) {
  if (request.generate_count < 1) return texts::kNeedCount;
  return std::nullopt;
}

RunOutcome RunGenerate(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  run.PlanPhases({.read = 0, .work = 1, .write = 0});  // lines are written as they are made
  std::int32_t count = 0;
  return RunAfterSaveDialog(
      run,
      [&count](const Run& r) {
        const std::optional<std::int32_t> read = ReadCount(r);
        if (read) count = *read;
        return read && CheckRuleAtStart(r);
      },
      [&run, &count](const SaveAnswer& output) { return GenerateLines(run, output, count); });
}

}  // namespace mirelant::ops
