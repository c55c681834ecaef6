#include "mirelant/ops/extract.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "course.h"
#include "line_walk.h"
#include "mirelant/ops/settings.h"

namespace mirelant::ops {

namespace {

std::int64_t Size(TextView text) { return static_cast<std::int64_t>(text.size()); }

// The mark boxes a mode reads: one, or two for "between".
struct ModeMarks {
  Control first;
  std::optional<Control> second;
};

ModeMarks MarksOf(ModeBox mode) {
  switch (mode) {
    case ModeBox::kBetween:
      return {Control::kMark1, Control::kMark2};
    case ModeBox::kLeft:
      return {Control::kMark3, std::nullopt};
    case ModeBox::kRight:
      return {Control::kMark4, std::nullopt};
  }
  return {Control::kMark3, std::nullopt};
}

// After the save dialog: every mark of the mode must be filled in. Whether GBK
// can hold a mark is told once the input's encoding is known.
bool CheckMarks(Host& host, const ModeMarks& marks) {
  for (const std::optional<Control>& control : {std::optional(marks.first), marks.second}) {
    if (control && !ControlFilled(host, *control)) {
      host.ShowMessage(texts::kNeedParameters);
      return false;
    }
  }
  return true;
}

// The marks re-read for every line: the host is asked again only after an edit.
class LiveMarks {
 public:
  LiveMarks(Host& host, const ModeMarks& marks, Encoding working)
      : host_(host), working_(working), first_(host, marks.first, working) {
    if (marks.second) second_.emplace(host, *marks.second, working);
  }

  // False (after the message) when an edited mark cannot be held in GBK.
  bool Refresh() {
    first_.Refresh();
    if (second_) second_->Refresh();
    if (first_.ok() && (!second_ || second_->ok())) return true;
    ShowMessage(host_, texts::kNotGbk);
    return false;
  }
  Encoding working() const { return working_; }
  TextView first() const { return first_.text(); }
  TextView second() const { return second_ ? TextView(second_->text()) : TextView(); }

 private:
  Host& host_;
  Encoding working_;
  WatchedText first_;
  std::optional<WatchedText> second_;
};

TextView PieceOf(ModeBox mode, TextView line, const LiveMarks& marks) {
  switch (mode) {
    case ModeBox::kBetween:
      return TextBetween(line, marks.first(), marks.second(), marks.working());
    case ModeBox::kLeft:
      return TextBeforeFirst(line, marks.first(), marks.working());
    case ModeBox::kRight:
      return TextAfterLast(line, marks.first(), marks.working());
  }
  return {};
}

Worker ExtractWorker(Host& host, ModeBox mode) {
  return [&host, mode] {
    const ModeMarks marks = MarksOf(mode);
    // The lines are walked, never listed: the output is written as it grows.
    return RunTextCourse(
        host, [&marks](Host& h) { return CheckMarks(h, marks); },
        [&host, mode, &marks](TextView text, OutputFile& out) {
          LiveMarks live(host, marks, out.working());
          const auto limit = static_cast<std::size_t>(OutputLineLimit());
          LineCounts counts;
          bool ok = true;
          detail::ForEachLineIn(
              text, 0, text.size(),
              [&](std::size_t begin, std::size_t end) {
                ++counts.read;
                if (counts.written == limit) {
                  out.MarkCut();  // a line is left over
                  return false;
                }
                ok = live.Refresh() &&
                     out.AppendLine(PieceOf(mode, text.substr(begin, end - begin), live));
                ++counts.written;
                return ok;
              },
              out.format());
          // The walk ends at the first line past the limit.
          out.TellLineCounts(counts);
          return ok;
        });
  };
}

}  // namespace

TextView TextBeforeFirst(TextView line, TextView mark, Encoding working) {
  const std::int64_t p = FindText(working, line, mark);
  if (p == -1) return {};
  return LeftText(line, p - 1);
}

TextView TextAfterLast(TextView line, TextView mark, Encoding working) {
  const std::int64_t p = FindLastText(working, line, mark);
  if (p == -1) return {};
  return RightText(line, Size(line) - Size(mark) - p + 1);
}

TextView TextBetween(TextView line, TextView first, TextView second, Encoding working) {
  const std::int64_t p = FindText(working, line, first);
  if (p == -1) return {};
  const TextView rest = RightText(line, Size(line) - p - Size(first) + 1);
  const std::int64_t q = FindText(working, rest, second);
  if (q == -1) return {};
  return LeftText(rest, q - 1);
}

std::vector<Worker> PrepareExtract(Host& host) {
  if (!CheckInputPath(host)) return {};
  std::vector<Worker> workers;
  for (ModeBox mode : {ModeBox::kBetween, ModeBox::kLeft, ModeBox::kRight}) {
    if (host.IsChecked(mode)) workers.push_back(ExtractWorker(host, mode));
  }
  if (workers.empty()) host.ShowMessage(texts::kNeedMode);
  return workers;
}

}  // namespace mirelant::ops
