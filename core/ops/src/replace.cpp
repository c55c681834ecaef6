#include "mirelant/ops/replace.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/pieces.h"
#include "parallel.h"
#include "text_set_finder.h"

namespace mirelant::ops {

namespace {

// The rules text and its lines, cut again only after the text was edited.
class LiveRules : public RuleList {
 public:
  // The rules in the working encoding of the input; their lines end in CR LF.
  LiveRules(const Run& run, Encoding working)
      : run_(run),
        text_(run, Field::kRules, working),
        format_{working, false, LineEnd::kCrLf},
        separator_(kRuleSeparator) {}

  // False (after the message) when an edited rules text cannot be held in GBK.
  bool Refresh() override {
    if (text_.Refresh()) {
      lines_ = SplitLines(text_.text(), format_);
      ++version_;
    }
    if (text_.ok()) return true;
    ShowMessage(run_, texts::kNotGbk);
    return false;
  }
  std::uint64_t version() const override { return version_; }
  std::size_t size() const { return lines_.size(); }
  TextView Line(std::size_t i) const { return lines_[i]; }
  const Text& separator() const { return separator_; }
  // The find text is what stands before the rule's first separator, the
  // replacement what stands after its last one; a missing line is the empty rule.
  ReplaceRule Rule(std::size_t i) const override {
    const TextView rule = i < lines_.size() ? lines_[i] : TextView();
    return {TextBeforeFirst(rule, separator_, working()),
            TextAfterLast(rule, separator_, working())};
  }
  Encoding working() const override { return format_.encoding; }

 private:
  const Run& run_;
  WatchedText text_;
  TextFormat format_;
  const Text separator_;
  LineList lines_;  // views into text_.text()
  std::uint64_t version_ = 0;
};

// Notes each rule, by its number from 1, that does not do what it may seem
// to: one with an empty find text (no separator, or one first) changes
// nothing; one with more than one separator does not use what stands between
// the first and the last.
void NoteOddRules(const Run& run, const LiveRules& rules) {
  const Encoding working = rules.working();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const TextView line = rules.Line(i);
    const std::int64_t first = FindText(working, line, rules.separator());
    const bool finds_nothing = first <= 1;
    if (!finds_nothing && FindLastText(working, line, rules.separator()) == first) continue;
    const std::string shown = working == Encoding::kGbk ? GbkToUtf8(line) : std::string(line);
    run.Note(std::string(texts::kRuleBefore) + std::to_string(i + 1) +
             std::string(finds_nothing ? texts::kRuleFindsNothing : texts::kRuleSeparators) +
             shown);
  }
}

constexpr std::size_t kRescanAbove = 32;

// Rules copied out of a rules text, so that they outlive its edits.
class CopiedRules : public RuleList {
 public:
  CopiedRules(const RuleList& rules, std::size_t count) : working_(rules.working()) {
    for (std::size_t i = 0; i < count; ++i) {
      const ReplaceRule rule = rules.Rule(i);
      rules_.emplace_back(Text(rule.find), Text(rule.replacement));
    }
  }
  bool Refresh() override { return true; }
  std::uint64_t version() const override { return 0; }
  ReplaceRule Rule(std::size_t i) const override { return {rules_[i].first, rules_[i].second}; }
  Encoding working() const override { return working_; }
  bool AnyFindHolds(char byte) const {
    return std::any_of(rules_.begin(), rules_.end(),
                       [byte](const auto& rule) { return rule.first.find(byte) != Text::npos; });
  }

 private:
  Encoding working_;
  std::vector<std::pair<Text, Text>> rules_;
};

// ApplyRules for rules first to count - 1, telling pace the number of each
// rule before it is applied.
bool ApplyRulesFrom(Text& text, std::size_t first, std::size_t count, RuleList& rules,
                    WorkPace& pace) {
  std::vector<bool> may_occur(count, false);
  bool scanned = false;
  std::uint64_t scanned_version = 0;
  bool text_changed = false;
  // Looks for the find texts of rules from on (only those not seen yet when
  // only_missing) in the text as it stands; false once pace says to stop.
  const auto scan = [&](std::size_t from, bool only_missing) {
    std::vector<TextView> finds;
    std::vector<std::size_t> rule_of;
    for (std::size_t j = from; j < count; ++j) {
      if (only_missing && may_occur[j]) continue;
      finds.push_back(rules.Rule(j).find);
      rule_of.push_back(j);
    }
    if (finds.empty()) return true;
    const std::optional<std::vector<bool>> occurs =
        detail::TextSetFinder(std::move(finds)).Occurring(text, pace);
    if (!occurs) return false;
    for (std::size_t k = 0; k < occurs->size(); ++k) may_occur[rule_of[k]] = (*occurs)[k];
    return true;
  };
  for (std::size_t i = first; i < count; ++i) {
    if (!pace.Advance(static_cast<std::int64_t>(i)) || !rules.Refresh()) return false;
    if (!scanned || rules.version() != scanned_version) {
      if (!scan(i, false)) return false;
      scanned = true;
      scanned_version = rules.version();
    } else if (text_changed && !scan(i, true)) {
      return false;
    }
    text_changed = false;
    if (!may_occur[i]) continue;
    const ReplaceRule rule = rules.Rule(i);
    text_changed = ReplaceAllInPlace(rules.working(), text, rule.find, rule.replacement);
  }
  return true;
}

RunOutcome ReplaceAll(const Run& run, const std::string& output_path) {
  const std::int64_t start = MonotonicMilliseconds();
  run.SetStatus(texts::kReadingInput);
  std::optional<InputText> input = ReadInputText(run, run.InputPath(), OddByte::kKeptAtEnd);
  if (!input || run.StopRequested()) return RunOutcome::kStopped;
  Text* const text = &input->text;
  run.SetStatus(texts::kReading);
  // Opened before the work so that an output that cannot be written is told at once.
  std::optional<OutputFile> out(std::in_place, run, output_path, input->format);
  if (!out->ok()) return RunOutcome::kStopped;
  LiveRules rules(run, out->working());
  if (!rules.Refresh()) return RunOutcome::kStopped;
  NoteOddRules(run, rules);
  const auto write = [&out](TextView bytes) { return out->Append(bytes); };
  const auto restart = [&] {  // what was written goes, with its temporary file
    out.emplace(run, output_path, input->format);
    return out->ok();
  };
  const unsigned threads = text->size() >= (std::size_t{1} << 20) ? detail::CoreCount() : 1;
  ReplacedLines lines;
  if (!ReplaceByBlocks(*text, rules.size(), rules, write, restart, kReplaceBlockBytes, threads,
                       input->format, &lines, run.progress())) {
    return RunOutcome::kStopped;
  }
  if (!out->AppendOddByte(*input, OddByte::kKeptAtEnd)) return RunOutcome::kStopped;
  RunSummary summary;
  summary.lines_read = static_cast<std::int64_t>(lines.read);
  if (lines.written) summary.lines_written = static_cast<std::int64_t>(*lines.written);
  summary.bytes_read = input->file_bytes;
  summary.bytes_written = out->bytes();
  return FinishOutput(run, *out, texts::kProcessedIn, start, summary);
}

// After the save dialog: the rules box must hold a rule. Whether GBK can hold
// the rules is told once the input's encoding is known.
bool CheckRules(const Run& run) {
  if (run.Current(Field::kRules).empty()) {
    run.ShowMessage(texts::kNeedParameters);
    return false;
  }
  return true;
}

}  // namespace

bool ApplyRules(Text& text, std::size_t count, RuleList& rules) {
  return ApplyRulesFrom(text, 0, count, rules, UntoldPace());
}

// Applies the rules as they stood to one block, passing over those whose find
// text is missing from it. Asks pace whether to go on before every rule it
// applies (and every kRulesPerPace rules it passes over), and while it looks
// for the find texts; false when it is to stop.
constexpr std::size_t kRulesPerPace = 1024;
bool ApplyToBlock(Text& block, const CopiedRules& rules, std::size_t count,
                  const detail::TextSetFinder& finder, WorkPace& pace) {
  std::optional<std::vector<bool>> occurring = finder.Occurring(block, pace);
  if (!occurring) return false;
  std::vector<bool> may_occur = std::move(*occurring);
  for (std::size_t i = 0; i < count; ++i) {
    if ((may_occur[i] || i % kRulesPerPace == 0) && !pace.GoOn()) return false;
    if (!may_occur[i]) continue;
    const ReplaceRule rule = rules.Rule(i);
    if (!ReplaceAllInPlace(rules.working(), block, rule.find, rule.replacement)) continue;
    // The replacements may have brought in find texts of the rules to come:
    // with many of them left the block is scanned again, with few they are
    // all tried.
    if (count - i > kRescanAbove) {
      const std::optional<std::vector<bool>> now = finder.Occurring(block, pace);
      if (!now) return false;
      for (std::size_t j = i + 1; j < count; ++j) may_occur[j] = may_occur[j] || (*now)[j];
    } else {
      std::fill(may_occur.begin() + static_cast<std::ptrdiff_t>(i) + 1, may_occur.end(), true);
    }
  }
  return true;
}

bool ReplaceByBlocks(TextView text, std::size_t count, RuleList& rules, const ByteSink& write,
                     const std::function<bool()>& restart, std::size_t block_bytes,
                     unsigned threads, const TextFormat& format, ReplacedLines* counts,
                     WorkPace& pace) {
  ReplacedLines tally;
  tally.written = 0;
  // Writes whole (the text with its rules applied) after counting its lines.
  const auto write_whole = [&](const Text& whole) {
    tally = {CountLines(text, format), CountLines(whole, format)};
    if (counts != nullptr) *counts = tally;
    return write(whole);
  };
  const std::uint64_t version = rules.version();
  CopiedRules original(rules, count);
  std::vector<TextView> finds;
  for (std::size_t i = 0; i < count; ++i) finds.push_back(original.Rule(i).find);
  // A match that held an LF could reach across a cut between blocks.
  // An empty text goes the whole way too, so that it still looks at every rule.
  const bool by_blocks = !text.empty() && !original.AnyFindHolds('\n');
  const detail::TextSetFinder finder(std::move(finds));
  std::vector<Text> wave(std::max(1u, threads));
  struct BlockLines {
    std::size_t read = 0;
    std::size_t written = 0;
    bool written_ends_with_break = true;
  };
  std::vector<BlockLines> wave_lines(wave.size());
  std::vector<char> applied(wave.size(), 0);
  std::size_t begin = 0;
  if (by_blocks) pace.Begin(Phase::kWork, Unit::kBytes, static_cast<std::int64_t>(text.size()));
  while (by_blocks && begin < text.size()) {
    if (!pace.Advance(static_cast<std::int64_t>(begin))) return false;
    // The rules are looked at before every wave of blocks, one block a thread.
    for (std::size_t i = 0; i < count; ++i) {
      if (!rules.Refresh()) return false;
      if (rules.version() != version) {
        // The rules changed: the whole text once more, the rules before this
        // one as they stood, the rest as they stand from now on.
        if (!restart()) return false;
        Text whole(text);
        pace.Begin(Phase::kWork, Unit::kRules, static_cast<std::int64_t>(count));
        return ApplyRulesFrom(whole, 0, i, original, pace) &&
               ApplyRulesFrom(whole, i, count, rules, pace) && write_whole(whole);
      }
    }
    const std::vector<std::size_t> cuts =
        detail::CutWave(text, begin, block_bytes, static_cast<unsigned>(wave.size()), format);
    const auto blocks = static_cast<unsigned>(cuts.size() - 1);
    for (unsigned b = 0; b < blocks; ++b)
      wave[b].assign(text.substr(cuts[b], cuts[b + 1] - cuts[b]));
    begin = cuts.back();
    // Each block holds whole lines, so their counts add up to the text's.
    detail::RunInParallel(blocks, [&](unsigned b) {
      wave_lines[b].read = CountLines(wave[b], format);
      applied[b] = ApplyToBlock(wave[b], original, count, finder, pace);
      if (!applied[b]) return;
      const LineIndex written(wave[b], SIZE_MAX, format);
      wave_lines[b].written = written.lines();
      wave_lines[b].written_ends_with_break = wave[b].empty() || written.ends_with_break();
    });
    if (std::find(applied.begin(), applied.begin() + blocks, 0) != applied.begin() + blocks) {
      return false;
    }
    for (unsigned b = 0; b < blocks; ++b) {
      // A block whose last line lost its line end runs on into the next one.
      const bool last = b + 1 == blocks && begin == text.size();
      if (tally.written && !wave_lines[b].written_ends_with_break && !last) {
        tally.written.reset();
      }
      tally.read += wave_lines[b].read;
      if (tally.written) *tally.written += wave_lines[b].written;
      if (!write(wave[b])) return false;
    }
  }
  if (by_blocks) {
    if (counts != nullptr) *counts = tally;
    return true;
  }
  Text whole(text);
  pace.Begin(Phase::kWork, Unit::kRules, static_cast<std::int64_t>(count));
  return ApplyRulesFrom(whole, 0, count, rules, pace) && write_whole(whole);
}

RunOutcome RunReplace(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  // As the phases of a run on the bench corpus share out its time.
  run.PlanPhases({.read = 15, .work = 85, .write = 0});
  return RunAfterSaveDialog(
      run, CheckRules, [&run](const SaveAnswer& output) { return ReplaceAll(run, output.path); });
}

}  // namespace mirelant::ops
