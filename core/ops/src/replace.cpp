#include "mirelant/ops/replace.h"

#include <cstddef>
#include <optional>
#include <string>

#include "mirelant/ops/course.h"
#include "mirelant/ops/extract.h"
#include "mirelant/ops/settings.h"
#include "text_set_finder.h"

namespace mirelant::ops {

namespace {

// The rules text and its lines, cut again only after the text was edited.
class LiveRules : public RuleList {
 public:
  explicit LiveRules(Host& host)
      : host_(host), text_(host, Control::kRules), separator_(LineOfText(kOperationSettings, 3)) {}

  // False (after the message) when an edited rules text cannot be held in GBK.
  bool Refresh() override {
    if (text_.Refresh()) {
      lines_ = SplitLines(text_.text());
      ++version_;
    }
    if (text_.ok()) return true;
    ShowMessage(host_, texts::kNotGbk);
    return false;
  }
  std::uint64_t version() const override { return version_; }
  std::size_t size() const { return lines_.size(); }
  // The find text is what stands before the rule's first separator, the
  // replacement what stands after its last one; a missing line is the empty rule.
  ReplaceRule Rule(std::size_t i) const override {
    const TextView rule = i < lines_.size() ? lines_[i] : TextView();
    return {TextBeforeFirst(rule, separator_), TextAfterLast(rule, separator_)};
  }

 private:
  Host& host_;
  WatchedText text_;
  const Text separator_;
  LineList lines_;  // views into text_.text()
  std::uint64_t version_ = 0;
};

RunOutcome ReplaceAll(Host& host, const std::string& output_path) {
  const std::int64_t start = MonotonicMilliseconds();
  std::optional<Text> text = ReadInputText(host, host.InputPath());
  if (!text) return RunOutcome::kStopped;
  host.SetStatus(texts::kReading);
  // Opened before the work so that an output that cannot be written is told at once.
  OutputFile out(host, output_path);
  if (!out.ok()) return RunOutcome::kStopped;
  LiveRules rules(host);
  if (!rules.Refresh()) return RunOutcome::kStopped;
  if (!ApplyRules(*text, rules.size(), rules)) return RunOutcome::kStopped;
  if (!out.Append(*text) || !out.Commit()) return RunOutcome::kStopped;
  host.SetStatus(ClosingStatus(texts::kProcessedIn, start));
  return RunOutcome::kDone;
}

}  // namespace

bool ApplyRules(Text& text, std::size_t count, RuleList& rules) {
  std::vector<bool> may_occur(count, false);
  bool scanned = false;
  std::uint64_t scanned_version = 0;
  bool text_changed = false;
  // Looks for the find texts of rules from on (only those not seen yet when
  // only_missing) in the text as it stands.
  const auto scan = [&](std::size_t from, bool only_missing) {
    std::vector<TextView> finds;
    std::vector<std::size_t> rule_of;
    for (std::size_t j = from; j < count; ++j) {
      if (only_missing && may_occur[j]) continue;
      finds.push_back(rules.Rule(j).find);
      rule_of.push_back(j);
    }
    if (finds.empty()) return;
    const std::vector<bool> occurs = detail::TextSetFinder(std::move(finds)).Occurring(text);
    for (std::size_t k = 0; k < occurs.size(); ++k) may_occur[rule_of[k]] = occurs[k];
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (!rules.Refresh()) return false;
    if (!scanned || rules.version() != scanned_version) {
      scan(i, false);
      scanned = true;
      scanned_version = rules.version();
    } else if (text_changed) {
      scan(i, true);
    }
    text_changed = false;
    if (!may_occur[i]) continue;
    const ReplaceRule rule = rules.Rule(i);
    text_changed = ReplaceAllInPlace(text, rule.find, rule.replacement);
  }
  return true;
}

std::vector<Worker> PrepareReplace(Host& host) {
  if (!CheckInputPath(host)) return {};
  return {[&host] {
    const std::optional<std::string> output_path = host.AskSavePath();
    if (!output_path) return RunOutcome::kCancelled;
    const std::optional<Text> rules = ReadControl(host, Control::kRules);
    if (!rules) return RunOutcome::kStopped;
    if (rules->empty()) {
      host.ShowMessage(texts::kNeedParameters);
      return RunOutcome::kStopped;
    }
    return GuardMemory(host, [&] { return ReplaceAll(host, *output_path); });
  }};
}

}  // namespace mirelant::ops
