/*
 * Draws one progress line that overwrites itself, through the write and clock functions it is
 * given. Report keeps the latest progress and when its phase began. It stays silent until
 * show_after_ms has passed, and redraws at most every kRedrawMs unless the phase changes. Text
 * builds the wording, and Columns measures it so that a shorter line is padded over a longer one.
 * Tick replays the last report between reports. Clear blanks the widest line drawn so far and
 * resets it, so the next report draws again at once.
 */
#include "progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "mirelant/ops/runner.h"
#include "mirelant/text/text.h"

namespace mirelant::cli {

namespace {

// Least time between two redraws within one phase.
constexpr std::int64_t kRedrawMs = 100;
constexpr std::string_view kGap = "  ";

// A count of unit for the user ("1,234,567 行", "85.3 MB"), per second when
// rate.
std::string CountOf(double count, ops::Unit unit, bool rate) {
  std::string text;
  std::string_view suffix;
  switch (unit) {
    case ops::Unit::kBytes: {
      char megabytes[32];
      // Bytes show as decimal megabytes with one decimal: 85,300,000 gives "85.3".
      std::snprintf(megabytes, sizeof megabytes, "%.1f", count / 1e6);
      text = megabytes;
      suffix = rate ? " MB/秒" : " MB";
      break;
    }
    case ops::Unit::kLines:
      suffix = rate ? " 行/秒" : " 行";
      break;
    case ops::Unit::kFiles:
      suffix = rate ? " 个文件/秒" : " 个文件";
      break;
    case ops::Unit::kRules:
      suffix = rate ? " 条规则/秒" : " 条规则";
      break;
  }
  // Other units show a truncated, grouped whole count: a rate of 2345678.9 lines gives
  // "2,345,678".
  if (text.empty()) text = GroupedCount(static_cast<std::int64_t>(count));
  text.append(suffix);
  return text;
}

// "剩余 42 秒", "剩余 3 分 5 秒".
std::string TimeLeft(std::int64_t ms) {
  // Rounds up to whole seconds: 1 ms gives "剩余 1 秒"; 185,000 ms gives "剩余 3 分 5 秒".
  const std::int64_t seconds = (ms + 999) / 1000;
  std::string text = "剩余 ";
  if (seconds >= 60) text += std::to_string(seconds / 60) + " 分 ";
  text += std::to_string(seconds % 60) + " 秒";
  return text;
}

}  // namespace

ProgressLine::ProgressLine(Write write, Clock clock, std::int64_t show_after_ms)
    : write_(std::move(write)),
      clock_(std::move(clock)),
      start_ms_(clock_()),
      show_after_ms_(show_after_ms) {}

void ProgressLine::Tick() {
  if (last_) Report(*last_);
}

void ProgressLine::Report(const ops::Progress& progress) {
  last_ = progress;
  const std::int64_t now = clock_();
  // phase_ starts empty, so the first report always starts a phase and sets phase_start_ms_.
  const bool new_phase = phase_ != progress.phase;
  if (new_phase) {
    phase_ = progress.phase;
    phase_start_ms_ = now;
  }
  // The phase is tracked before this return, so rates count from the phase's real start even while
  // the line is still hidden.
  if (now - start_ms_ < show_after_ms_) return;
  if (shown_ > 0 && !new_phase && now - drawn_ms_ < kRedrawMs) return;
  const std::string text = Text(progress, now - start_ms_, now - phase_start_ms_);
  const std::size_t columns = Columns(text);
  std::string line(1, '\r');
  line.append(text);
  // For example, a 36-column text after a 40-column line gets 4 spaces.
  if (columns < shown_) line.append(shown_ - columns, ' ');  // what is left of a longer line
  write_(line);
  // Keeps the widest width, so Clear covers everything ever drawn.
  shown_ = std::max(columns, shown_);
  drawn_ms_ = now;
}

void ProgressLine::Clear() {
  if (shown_ == 0) return;
  // Gives "\r", then shown_ spaces, then "\r".
  std::string blank(shown_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  write_(blank);
  shown_ = 0;
}

std::string ProgressLine::Text(const ops::Progress& progress, std::int64_t run_ms,
                               std::int64_t phase_ms) {
  std::string text(ops::PhaseName(progress.phase));
  if (progress.whole) {
    // floor keeps 0.999 at 99% rather than showing 100% early.
    const auto percent = static_cast<int>(std::floor(*progress.whole * 100));
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d%%", percent);
    text.append(kGap).append(figure);
  }
  text.append(kGap).append(CountOf(static_cast<double>(progress.done), progress.unit, false));
  // Rate over the phase's time: 1,000,000 lines in 500 ms gives 2,000,000 per second.
  if (phase_ms > 0 && progress.done > 0) {
    const double rate = static_cast<double>(progress.done) * 1000.0 / static_cast<double>(phase_ms);
    text.append(kGap).append(CountOf(rate, progress.unit, true));
  }
  // Extrapolates the whole run: 25% done at 3000 ms leaves 9000 ms. 0 and 1 are skipped, avoiding
  // a division by zero and a zero estimate.
  if (progress.whole && *progress.whole > 0 && *progress.whole < 1 && run_ms > 0) {
    const double left = static_cast<double>(run_ms) * (1 - *progress.whole) / *progress.whole;
    text.append(kGap).append(TimeLeft(static_cast<std::int64_t>(left)));
  }
  return text;
}

std::size_t ProgressLine::Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII bytes take one column and UTF-8 lead bytes two; continuation bytes (0x80 to 0xBF) add
    // nothing, so "行" counts as 2.
    if (byte < 0x80) {
      ++columns;
    } else if (byte >= 0xC0) {
      columns += 2;  // the line's texts hold Chinese characters only
    }
  }
  return columns;
}

}  // namespace mirelant::cli
