// The command line's progress line, driven by a scripted clock: when it
// appears, how often it is drawn, how it covers and wipes itself, what it
// says, and when a run has one at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console_observer.h"
#include "progress_line.h"

namespace mirelant::cli {
namespace {

using ops::Phase;
using ops::Progress;
using ops::Unit;

class ProgressLineTest : public testing::Test {
 protected:
  ProgressLine Line(std::int64_t show_after_ms) {
    return ProgressLine([this](std::string_view text) { written_.emplace_back(text); },
                        [this] { return now_; }, show_after_ms);
  }

  std::int64_t now_ = 0;
  std::vector<std::string> written_;
};

TEST_F(ProgressLineTest, AppearsAfterItsDelayAndIsDrawnAtMostEveryTenthOfASecond) {
  ProgressLine line = Line(1000);
  const Progress reading{Phase::kRead, Unit::kBytes, 5000000, 10000000, 0.1};
  line.Report(reading);
  now_ = 999;
  line.Report(reading);
  EXPECT_TRUE(written_.empty()) << "not before the run lasted a second";
  now_ = 1000;
  line.Report(reading);
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], "\r读入   10%  5.0 MB  5.0 MB/秒  剩余 9 秒");
  now_ = 1099;
  line.Report(reading);
  EXPECT_EQ(written_.size(), 1u) << "not again within a tenth of a second";
  now_ = 1100;
  line.Report(reading);
  EXPECT_EQ(written_.size(), 2u);
  now_ = 1101;
  line.Report({Phase::kWork, Unit::kLines, 0, 300, 0.5});
  ASSERT_EQ(written_.size(), 3u) << "a new phase at once";
  EXPECT_EQ(written_[1], "\r读入   10%  5.0 MB  4.5 MB/秒  剩余 10 秒");
  // Shorter than the line before: spaces cover the rest of it.
  const std::string work = "处理   50%  0 行  剩余 2 秒";
  EXPECT_EQ(
      written_[2],
      "\r" + work +
          std::string(ProgressLine::Columns(written_[1]) - 1 - ProgressLine::Columns(work), ' '));
}

// Work that reports seldom (a wave of 100,000 replace rules) still shows the
// line once the run lasted its delay, and keeps it alive: every question
// whether to stop ticks it.
TEST_F(ProgressLineTest, TicksBetweenReportsDrawTheLastOneAgain) {
  ProgressLine line = Line(1000);
  line.Tick();
  EXPECT_TRUE(written_.empty()) << "nothing reported, nothing to draw";
  line.Report({Phase::kWork, Unit::kBytes, 0, 4000000, 0.1});
  now_ = 1000;
  line.Tick();
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], "\r处理   10%  0.0 MB  剩余 9 秒");
  now_ = 1050;
  line.Tick();
  EXPECT_EQ(written_.size(), 1u);
  now_ = 2000;
  line.Tick();
  ASSERT_EQ(written_.size(), 2u);
  EXPECT_EQ(written_[1], "\r处理   10%  0.0 MB  剩余 18 秒");
}

TEST_F(ProgressLineTest, ClearWipesWhatWasDrawnAndOnlyThat) {
  ProgressLine line = Line(0);
  line.Clear();
  EXPECT_TRUE(written_.empty()) << "nothing drawn, nothing to wipe";
  line.Report({Phase::kWrite, Unit::kBytes, 0, 0, std::nullopt});
  ASSERT_EQ(written_.size(), 1u);
  line.Clear();
  ASSERT_EQ(written_.size(), 2u);
  std::string wipe(ProgressLine::Columns(written_[0]) + 1, ' ');  // the line and two CRs
  wipe.front() = '\r';
  wipe.back() = '\r';
  EXPECT_EQ(written_[1], wipe);
  line.Clear();
  EXPECT_EQ(written_.size(), 2u);
  line.Report({Phase::kWrite, Unit::kBytes, 1, 0, std::nullopt});
  EXPECT_EQ(written_.size(), 3u) << "drawn again after a wipe, whenever it was drawn last";
}

TEST(ProgressLineText, TellsThePhaseThePartTheCountTheRateAndTheTimeLeft) {
  struct Case {
    Progress progress;
    std::int64_t run_ms, phase_ms;
    const char* text;
  };
  const Case cases[] = {
      {{Phase::kRead, Unit::kBytes, 207326400, 207326400, 0.15},
       200,
       200,
       "读入   15%  207.3 MB  1036.6 MB/秒  剩余 2 秒"},
      {{Phase::kWork, Unit::kLines, 1234567, 0, std::nullopt},
       5000,
       1000,
       "处理  1,234,567 行  1,234,567 行/秒"},
      {{Phase::kWrite, Unit::kLines, 0, 10, 0.0}, 0, 0, "写出    0%  0 行"},
      {{Phase::kWork, Unit::kRules, 500, 1000, 0.25},
       30000,
       2000,
       "处理   25%  500 条规则  250 条规则/秒  剩余 1 分 30 秒"},
      {{Phase::kRead, Unit::kFiles, 12, 0, std::nullopt},
       3000,
       3000,
       "读入  12 个文件  4 个文件/秒"},
      {{Phase::kWrite, Unit::kBytes, 100, 100, 1.0}, 3000, 10, "写出  100%  0.0 MB  0.0 MB/秒"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressLine::Text(c.progress, c.run_ms, c.phase_ms), c.text);
  }
  EXPECT_EQ(ProgressLine::Columns("读入  1 行"), 4u + 2u + 1u + 1u + 2u);
}

// A run has a line with --progress at once, by default only on a terminal
// that its result does not go to, after a second; with --quiet never.
TEST(ProgressLineDelayTest, FollowsTheVerbosityAndTheTerminal) {
  using ops::Verbosity;
  struct Case {
    Verbosity verbosity;
    bool stderr_is_terminal, result_to_terminal;
    std::optional<std::int64_t> delay;
  };
  const Case cases[] = {
      {Verbosity::kAuto, true, false, 1000},        {Verbosity::kAuto, false, false, std::nullopt},
      {Verbosity::kAuto, true, true, std::nullopt}, {Verbosity::kProgress, false, false, 0},
      {Verbosity::kProgress, true, true, 0},        {Verbosity::kQuiet, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressLineDelay(c.verbosity, c.stderr_is_terminal, c.result_to_terminal), c.delay)
        << static_cast<int>(c.verbosity) << c.stderr_is_terminal << c.result_to_terminal;
  }
}

}  // namespace
}  // namespace mirelant::cli
