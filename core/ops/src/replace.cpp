#include "mirelant/ops/replace.h"

#include <cstddef>
#include <optional>
#include <string>

#include "course.h"
#include "mirelant/ops/extract.h"
#include "mirelant/ops/settings.h"

namespace mirelant::ops {

namespace {

// The rules text and its lines, cut again only after the text was edited.
class LiveRules {
 public:
  // The rules in the working encoding of the input; their lines end in CR LF.
  LiveRules(Host& host, Encoding working)
      : host_(host),
        text_(host, Control::kRules, working),
        format_{working, false, LineEnd::kCrLf} {}

  // False (after the message) when an edited rules text cannot be held in GBK.
  bool Refresh() {
    if (text_.Refresh()) lines_ = SplitLines(text_.text(), format_);
    if (text_.ok()) return true;
    ShowMessage(host_, texts::kNotGbk);
    return false;
  }
  std::size_t size() const { return lines_.size(); }
  // Rule i (0-based); the empty rule when the text has fewer lines now.
  TextView operator[](std::size_t i) const { return i < lines_.size() ? lines_[i] : TextView(); }

 private:
  Host& host_;
  WatchedText text_;
  TextFormat format_;
  LineList lines_;  // views into text_.text()
};

RunOutcome ReplaceAll(Host& host, const std::string& output_path) {
  const std::int64_t start = MonotonicMilliseconds();
  std::optional<DecodedText> input = ReadInputText(host, host.InputPath());
  if (!input) return RunOutcome::kStopped;
  Text* const text = &input->text;
  host.SetStatus(texts::kReading);
  // Opened before the work so that an output that cannot be written is told at once.
  OutputFile out(host, output_path, input->format);
  if (!out.ok()) return RunOutcome::kStopped;
  const Encoding working = out.working();
  const Text separator = LineOfText(kOperationSettings, 3);
  LiveRules rules(host, working);
  if (!rules.Refresh()) return RunOutcome::kStopped;
  const std::size_t count = rules.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!rules.Refresh()) return RunOutcome::kStopped;
    const TextView rule = rules[i];
    ReplaceAllInPlace(working, *text, TextBeforeFirst(rule, separator, working),
                      TextAfterLast(rule, separator, working));
  }
  if (!out.Append(*text)) return RunOutcome::kStopped;
  return FinishOutput(host, out, texts::kProcessedIn, start);
}

// After the save dialog: the rules box must hold a rule. Whether GBK can hold
// the rules is told once the input's encoding is known.
bool CheckRules(Host& host) {
  if (!ControlFilled(host, Control::kRules)) {
    host.ShowMessage(texts::kNeedParameters);
    return false;
  }
  return true;
}

}  // namespace

std::vector<Worker> PrepareReplace(Host& host) {
  if (!CheckInputPath(host)) return {};
  return {[&host] {
    return RunAfterSaveDialog(host, CheckRules,
                              [&host](const std::string& path) { return ReplaceAll(host, path); });
  }};
}

}  // namespace mirelant::ops
