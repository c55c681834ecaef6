// The common course of an operation, driven through a scripted host with
// remove duplicates and shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "mirelant/ops/runner.h"
#include "mirelant/ops/settings.h"
#include "mirelant/ops/split.h"
#include "mirelant/text/random.h"
#include "run_inline.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace mirelant::ops {
namespace {

using test::ScriptedHost;
using test::TempDir;

// Runs the click side and every worker on this thread; the outcome of the last.
std::optional<RunOutcome> RunOp(Operation op, ScriptedHost& host) {
  const std::vector<RunOutcome> outcomes = test::RunInline(op, host);
  if (outcomes.empty()) return std::nullopt;
  return outcomes.back();
}

const std::string kDone = "文本处理完毕  共用时间：0秒";

TEST(CourseTest, InputPathTest) {
  struct Case {
    std::string path;
    bool passes;
  };
  const std::string hint(texts::kPathHint);
  const Case cases[] = {
      {"", false}, {hint, false}, {hint + "x", true}, {hint.substr(3), true}, {" ", true}};
  for (const Case& c : cases) {
    ScriptedHost host;
    host.input_path = c.path;
    EXPECT_EQ(CheckInputPath(host), c.passes) << c.path;
    EXPECT_EQ(host.messages.size(), c.passes ? 0u : 1u);
    for (Operation op : {Operation::kRemoveDuplicates, Operation::kShuffle}) {
      ScriptedHost h;
      h.input_path = c.path;
      EXPECT_EQ(PrepareOperation(op, h).size(), c.passes ? 1u : 0u);
      if (!c.passes) {
        EXPECT_EQ(h.messages, std::vector<std::string>{std::string(texts::kNeedPath)});
      }
      EXPECT_EQ(h.dialogs, 0);
    }
  }
}

TEST(CourseTest, RunsFromClickToClosingStatus) {
  struct Case {
    Operation op;
    std::string input, output;
  };
  const Case cases[] = {
      {Operation::kRemoveDuplicates, "b\r\na\r\nb", "b\r\na\r\n"},
      {Operation::kShuffle, "only", "only\r\n"},  // one line, no CR LF: gains one
  };
  for (const Case& c : cases) {
    TempDir dir;
    test::WriteFile(dir.Path("in.txt"), c.input);
    ScriptedHost host;
    host.input_path = dir.Path("in.txt");
    host.save_path = dir.Path("out.txt");
    EXPECT_EQ(RunOp(c.op, host), RunOutcome::kDone);
    EXPECT_EQ(test::ReadFile(dir.Path("out.txt")), c.output);
    EXPECT_EQ(host.status, kDone);
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST(CourseTest, EndsWithoutOutput) {
  // Each case: what the run is given, how it ends, the status and message left.
  struct Case {
    const char* name;
    std::optional<std::string> input_bytes;  // nothing: the input does not exist
    bool cancel_dialog;
    bool output_folder_missing;
    RunOutcome outcome;
    std::string status;
    std::string message_prefix;
  };
  const std::string no_lines(texts::kNoLinesStatus);
  const std::string failed(texts::kFailedStatus);
  const Case cases[] = {
      {"cancelled dialog", "a\r\n", true, false, RunOutcome::kCancelled, "(initial)", ""},
      {"empty input", "", false, false, RunOutcome::kNoLines, no_lines, ""},
      {"input cut at NUL to nothing", std::string("\0abc", 4), false, false, RunOutcome::kNoLines,
       no_lines, ""},
      {"missing input", std::nullopt, false, false, RunOutcome::kStopped, failed,
       std::string(texts::kCannotRead)},
      {"unwritable output", "a\r\n", false, true, RunOutcome::kStopped, failed,
       std::string(texts::kCannotWrite)},
  };
  for (const Case& c : cases) {
    for (Operation op : {Operation::kRemoveDuplicates, Operation::kShuffle}) {
      TempDir dir;
      if (c.input_bytes) test::WriteFile(dir.Path("in.txt"), *c.input_bytes);
      ScriptedHost host;
      host.input_path = dir.Path("in.txt");
      const std::string out =
          c.output_folder_missing ? dir.Path("gone/out.txt") : dir.Path("out.txt");
      if (!c.cancel_dialog) host.save_path = out;
      EXPECT_EQ(RunOp(op, host), c.outcome) << c.name;
      EXPECT_FALSE(test::Exists(out)) << c.name;
      EXPECT_EQ(host.status, c.status) << c.name;
      if (c.message_prefix.empty()) {
        EXPECT_TRUE(host.messages.empty()) << c.name;
      } else {
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_EQ(host.messages[0],
                  c.message_prefix + (c.output_folder_missing ? out : host.input_path))
            << c.name;
      }
    }
  }
}

TEST(CourseTest, OutputMayBeTheInput) {
  TempDir dir;
  const std::string path = dir.Path("list.txt");
  test::WriteFile(path, "x\r\ny\r\nx\r\nz");
  ScriptedHost host;
  host.input_path = path;
  host.save_path = path;
  EXPECT_EQ(RunOp(Operation::kRemoveDuplicates, host), RunOutcome::kDone);
  EXPECT_EQ(test::ReadFile(path), "x\r\ny\r\nz\r\n");
}

// A run set up in a fresh folder: in.txt (or the folder in/ for merge) and the
// controls the operation reads.
struct RunSetup {
  Operation op;
  std::string input;  // the lines of in.txt; for merge each of two files in in/
  std::map<Control, std::string> controls;
  std::map<ModeBox, bool> checked;
};

std::string NumberedLines(int count, int distinct) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i % distinct) + "\r\n";
  return text;
}

void Prepare(const RunSetup& s, const TempDir& dir, ScriptedHost& host) {
  if (s.op == Operation::kMerge) {
    test::WriteFile(dir.Path("in/a.txt"), s.input);
    test::WriteFile(dir.Path("in/b.txt"), s.input);
    host.input_path = dir.Path("in");
  } else {
    test::WriteFile(dir.Path("in.txt"), s.input);
    host.input_path = dir.Path("in.txt");
  }
  host.save_path = dir.Path("out.txt");
  host.controls = s.controls;
  host.checked = s.checked;
}

std::set<std::filesystem::path> Listing(const TempDir& dir) {
  std::set<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    names.insert(entry.path());
  }
  return names;
}

// A stop asked for in the middle of a run, or before it puts its output in
// place, ends it without a message and without touching the old output, and
// leaves no temporary file behind.
TEST(CourseTest, StoppedRunLeavesTheOldOutputAndNoTemporaryFile) {
  struct Case {
    RunSetup setup;
    std::optional<std::int64_t> stop_at;  // nothing: stopped from the start
  };
  const std::string lines = NumberedLines(1000, 500);
  const Case cases[] = {
      {{Operation::kRemoveDuplicates, lines, {}, {}}, 100},
      {{Operation::kShuffle, lines, {}, {}}, 100},
      {{Operation::kExtract, lines, {{Control::kMark3, "9"}}, {{ModeBox::kLeft, true}}}, 100},
      {{Operation::kReplace, lines, {{Control::kRules, "1|x"}}, {}}, 0},
      {{Operation::kGenerate, "", {{Control::kRule, "%%"}, {Control::kGenerateCount, "1000"}}, {}},
       100},
      {{Operation::kSplit, lines, {{Control::kPartCount, "3"}}, {}}, std::nullopt},
      {{Operation::kMerge, lines, {}, {}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setup.op));
    TempDir dir;
    ScriptedHost host;
    Prepare(c.setup, dir, host);
    const std::string old_output =
        c.setup.op == Operation::kSplit ? PartFileName(host.input_path, 1) : dir.Path("out.txt");
    test::WriteFile(old_output, "old\r\n");
    const std::set<std::filesystem::path> before = Listing(dir);
    host.stop_at = c.stop_at;
    host.stop = !c.stop_at.has_value();

    EXPECT_EQ(RunOp(c.setup.op, host), RunOutcome::kStopped);
    EXPECT_TRUE(host.stop);
    EXPECT_EQ(host.status, texts::kStoppedStatus);
    EXPECT_EQ(test::ReadFile(old_output), "old\r\n");
    EXPECT_EQ(Listing(dir), before);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(host.summary.has_value());
  }
}

// Reading an input tells its progress up to the file's size, and generating up
// to the count, in about a hundred reports at most; work of unknown length is
// told as such (0 of 0). The summary tells what the run did, its line counts
// exact whether or not the last line has its line end, in GBK with CR LF and in
// UTF-8 with LF.
TEST(CourseTest, ProgressReachesItsTotalAndTheSummaryTellsWhatWasDone) {
  // The summary's counts in the order of RunSummary; -1 where it has none.
  struct Counts {
    std::int64_t lines_read, lines_written, bytes_read, bytes_written, parts, files;
  };
  struct Case {
    RunSetup setup;
    std::optional<std::pair<std::int64_t, std::int64_t>> last_progress;
    Counts summary;
  };
  const std::string lines = NumberedLines(1000, 500);
  const std::string ten = NumberedLines(10, 10);
  const std::string ten_unended = ten.substr(0, ten.size() - 2);
  const auto size = [](const std::string& text) { return static_cast<std::int64_t>(text.size()); };
  const std::map<Control, std::string> three_parts = {{Control::kPartCount, "3"}};
  const std::map<Control, std::string> left_of_comma = {{Control::kMark3, ","}};
  const std::map<ModeBox, bool> left = {{ModeBox::kLeft, true}};
  const Case cases[] = {
      {{Operation::kRemoveDuplicates, lines, {}, {}},
       std::pair(0, 0),
       {1000, 500, size(lines), size(NumberedLines(500, 500)), -1, -1}},
      {{Operation::kShuffle, "a\r\nb\r\nc", {}, {}}, std::pair(0, 0), {3, 3, 7, 9, -1, -1}},
      {{Operation::kShuffle, "a\nb\n一\n", {}, {}}, std::pair(0, 0), {3, 3, 8, 8, -1, -1}},
      {{Operation::kExtract, "a,b\r\nc\r\n", left_of_comma, left},
       std::pair(0, 0),
       {2, 2, 8, 5, -1, -1}},
      {{Operation::kExtract, "a,b\r\nc", left_of_comma, left},
       std::pair(0, 0),
       {2, 2, 6, 5, -1, -1}},
      {{Operation::kSplit, ten, three_parts, {}}, std::nullopt, {10, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, ten_unended, three_parts, {}}, std::nullopt, {10, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, "一\n二\n三\n", three_parts, {}}, std::nullopt, {3, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, "一\n二\n三", three_parts, {}}, std::nullopt, {3, -1, -1, -1, 3, -1}},
      {{Operation::kReplace, "aaa", {{Control::kRules, "a|bb\r\nb|c"}}, {}},
       std::pair(0, 0),
       {1, 1, 3, 6, -1, -1}},
      {{Operation::kGenerate, "", {{Control::kRule, "#"}, {Control::kGenerateCount, "1000"}}, {}},
       std::pair(1000, 1000),
       {-1, 1000, -1, -1, -1, -1}},
      {{Operation::kMerge, "x\r\n", {}, {}}, std::pair(0, 0), {-1, -1, -1, 6, -1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(c.setup.op) << " on "
                                    << testing::PrintToString(c.setup.input.substr(0, 12)));
    TempDir dir;
    ScriptedHost host;
    Prepare(c.setup, dir, host);
    EXPECT_EQ(RunOp(c.setup.op, host), RunOutcome::kDone);
    if (c.last_progress) {
      ASSERT_FALSE(host.progress.empty());
      EXPECT_EQ(host.progress.back(), *c.last_progress);
    }
    if (c.setup.op != Operation::kGenerate && c.setup.op != Operation::kMerge &&
        c.setup.op != Operation::kSplit) {
      const auto read = static_cast<std::int64_t>(c.setup.input.size());
      EXPECT_NE(std::find(host.progress.begin(), host.progress.end(), std::make_pair(read, read)),
                host.progress.end())
          << "the whole input read";
    }
    EXPECT_LE(host.progress.size(), 210u);
    ASSERT_TRUE(host.summary.has_value());
    EXPECT_EQ(host.summary->lines_read.value_or(-1), c.summary.lines_read);
    EXPECT_EQ(host.summary->lines_written.value_or(-1), c.summary.lines_written);
    EXPECT_EQ(host.summary->bytes_read.value_or(-1), c.summary.bytes_read);
    EXPECT_EQ(host.summary->bytes_written.value_or(-1), c.summary.bytes_written);
    EXPECT_EQ(host.summary->parts.value_or(-1), c.summary.parts);
    EXPECT_EQ(host.summary->files.value_or(-1), c.summary.files);
  }
}

TEST(CourseTest, ResultsCutAtTheLineLimitAreTold) {
  // The limit lowered to 2: a result with more lines is written cut, and then
  // the message says so; one that fits, even exactly, is not. The summary
  // tells the lines looked at up to the cut.
  struct Case {
    const char* name;
    Operation op;
    std::string input;
    std::map<Control, std::string> controls;
    std::size_t lines;
    bool told;
    std::int64_t read;  // -1: the summary tells no lines read
  };
  const Case cases[] = {
      {"dedup, a third distinct line",
       Operation::kRemoveDuplicates,
       "a\r\nb\r\na\r\nc\r\nd",
       {},
       2,
       true,
       4},
      {"dedup, two distinct lines",
       Operation::kRemoveDuplicates,
       "a\r\nb\r\na\r\nb",
       {},
       2,
       false,
       4},
      {"shuffle, three lines", Operation::kShuffle, "a\r\nb\r\nc", {}, 2, true, 3},
      {"shuffle, two lines", Operation::kShuffle, "a\r\nb", {}, 2, false, 2},
      {"extract, four lines",
       Operation::kExtract,
       "a=1\r\nb=2\r\nc=3\r\nd=4",
       {{Control::kMark3, "="}},
       2,
       true,
       3},
      {"extract, two lines",
       Operation::kExtract,
       "a=1\r\nb=2",
       {{Control::kMark3, "="}},
       2,
       false,
       2},
      {"generate, three lines",
       Operation::kGenerate,
       "",
       {{Control::kRule, "x"}, {Control::kGenerateCount, "3"}},
       2,
       true,
       -1},
      {"generate, two lines",
       Operation::kGenerate,
       "",
       {{Control::kRule, "x"}, {Control::kGenerateCount, "2"}},
       2,
       false,
       -1},
  };
  SetOutputLineLimitForTests(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::WriteFile(dir.Path("in.txt"), c.input);
    ScriptedHost host;
    host.input_path = dir.Path("in.txt");
    host.save_path = dir.Path("out.txt");
    host.controls = c.controls;
    host.checked[ModeBox::kLeft] = true;
    EXPECT_EQ(RunOp(c.op, host), RunOutcome::kDone);
    const std::string out = test::ReadFile(dir.Path("out.txt"));
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.lines);
    EXPECT_TRUE(host.status.ends_with(texts::kSeconds)) << host.status;
    EXPECT_EQ(host.messages, c.told ? std::vector<std::string>{std::string(texts::kLinesCut)}
                                    : std::vector<std::string>{});
    ASSERT_TRUE(host.summary.has_value());
    EXPECT_EQ(host.summary->cut, c.told);
    EXPECT_EQ(host.summary->lines_read.value_or(-1), c.read);
    EXPECT_EQ(host.summary->lines_written.value_or(-1), static_cast<std::int64_t>(c.lines));
  }
  SetOutputLineLimitForTests(0);
}

TEST(CourseTest, ElapsedSecondsTruncate) {
  EXPECT_EQ(ElapsedSeconds(1000, 3900), 2);
  EXPECT_EQ(ElapsedSeconds(1000, 1400), 0);
  EXPECT_EQ(ElapsedSeconds(0, 5000000000LL), 5000000) << "no 32-bit wrap";
  EXPECT_EQ(OutputLineLimit(), 100000000);
}

}  // namespace
}  // namespace mirelant::ops
