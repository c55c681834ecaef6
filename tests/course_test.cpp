// The common course of an operation, driven through a scripted observer with
// remove duplicates and shuffle, and what every operation does when stopped,
// how far it tells it is, and what it says it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "folder_run.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/runner.h"
#include "mirelant/ops/settings.h"
#include "mirelant/ops/split.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

using test::Extract;
using test::FolderRun;
using test::Generate;
using test::NoParams;
using test::Params;
using test::Parts;
using test::Rules;

const std::string kDone = "文本处理完毕  共用时间：0秒";

TEST(CourseTest, InputPathTest) {
  struct Case {
    std::string path;
    bool passes;
  };
  const std::string hint(texts::kPathHint);
  const Case cases[] = {
      {"", false}, {hint, false}, {hint + "x", true}, {hint.substr(3), true}, {" ", true}};
  // Every operation that reads a path tests it, before its own tests (which
  // a request without parameters fails); generate reads none.
  for (const Case& c : cases) {
    for (const OperationInfo& info : Operations()) {
      RunRequest request;
      request.operation = info.id;
      request.input_path = c.path;
      const bool passes = c.passes || info.positionals.empty();
      EXPECT_EQ(RefusalOf(request) == texts::kNeedPath, !passes) << info.name << " " << c.path;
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
    FolderRun run(c.op);
    run.Input(c.input);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_EQ(run.Output(), c.output);
    EXPECT_EQ(run.observer.status, kDone);
    EXPECT_TRUE(run.observer.messages.empty());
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
      FolderRun run(op);
      run.request.input_path = run.Path("in.txt");
      if (c.input_bytes) run.Input(*c.input_bytes);
      const std::string out =
          c.output_folder_missing ? run.Path("gone/out.txt") : run.Path("out.txt");
      run.observer.save_path = out;
      if (c.cancel_dialog) run.observer.save_path.reset();
      EXPECT_EQ(run.Run(), c.outcome) << c.name;
      EXPECT_EQ(run.observer.dialogs, 1) << c.name;
      EXPECT_FALSE(test::Exists(out)) << c.name;
      EXPECT_EQ(run.observer.status, c.status) << c.name;
      const std::vector<std::string>& messages = run.observer.messages;
      if (c.message_prefix.empty()) {
        EXPECT_TRUE(messages.empty()) << c.name;
      } else {
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0],
                  c.message_prefix + (c.output_folder_missing ? out : run.request.input_path))
            << c.name;
      }
    }
  }
}

TEST(CourseTest, OutputMayBeTheInput) {
  FolderRun run(Operation::kRemoveDuplicates);
  run.Input("x\r\ny\r\nx\r\nz", "list.txt");
  run.observer.save_path = run.request.input_path;
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_EQ(test::ReadFile(run.request.input_path), "x\r\ny\r\nz\r\n");
}

// A run set up in a fresh folder: in.txt (or the folder in/ for merge) and the
// parameters of the operation.
struct RunSetup {
  Operation op;
  std::string input;  // the lines of in.txt; for merge each of two files in in/
  Params params;
};

std::string NumberedLines(int count, int distinct) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i % distinct) + "\r\n";
  return text;
}

void Prepare(const RunSetup& s, FolderRun& run) {
  if (s.op == Operation::kMerge) {
    test::WriteFile(run.Path("in/a.txt"), s.input);
    test::WriteFile(run.Path("in/b.txt"), s.input);
    run.request.input_path = run.Path("in");
  } else {
    run.Input(s.input);
  }
  s.params(run.request);
  // The file a comparison reads beside its input: every other line of it.
  if (!run.request.other_path.empty()) {
    std::string other;
    bool take = true;
    for (std::size_t at = 0; at < s.input.size(); take = !take) {
      const std::size_t end = std::min(s.input.find("\r\n", at), s.input.size());
      if (take) other += s.input.substr(at, end - at) + "\r\n";
      at = end + 2;
    }
    run.request.other_path = run.Path(run.request.other_path);
    test::WriteFile(run.request.other_path, other);
  }
}

std::set<std::filesystem::path> Listing(const test::TempDir& dir) {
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
      {{Operation::kRemoveDuplicates, lines, NoParams()}, 100},
      {{Operation::kShuffle, lines, NoParams()}, 100},
      {{Operation::kExtract, lines, Extract(ExtractMode::kLeft, "9")}, 100},
      {{Operation::kReplace, lines, Rules("1|x")}, 0},
      {{Operation::kGenerate, "", Generate("%%", 1000)}, 100},
      {{Operation::kSplit, lines, Parts(3)}, std::nullopt},
      {{Operation::kMerge, lines, NoParams()}, std::nullopt},
      {{Operation::kCompare, lines, test::Compare("other.txt", CompareMode::kSubtract)}, 100},
      {{Operation::kCompare, lines, test::Compare("other.txt", CompareMode::kSubtract, true)}, 100},
      {{Operation::kCompare, lines, test::Compare("other.txt", CompareMode::kIntersect, true)},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(InfoOf(c.setup.op).name);
    FolderRun run(c.setup.op);
    Prepare(c.setup, run);
    const std::string old_output = c.setup.op == Operation::kSplit
                                       ? PartFileName(run.request.input_path, 1)
                                       : run.Path("out.txt");
    test::WriteFile(old_output, "old\r\n");
    const std::set<std::filesystem::path> before = Listing(run.dir);
    run.observer.stop_at = c.stop_at;
    run.observer.stop = !c.stop_at.has_value();

    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    EXPECT_TRUE(run.observer.stop);
    EXPECT_EQ(run.observer.status, texts::kStoppedStatus);
    EXPECT_EQ(test::ReadFile(old_output), "old\r\n");
    EXPECT_EQ(Listing(run.dir), before);
    EXPECT_TRUE(run.observer.messages.empty());
    EXPECT_FALSE(run.observer.summary.has_value());
  }
}

// A stop asked for as any phase of any operation begins, or halfway through
// it, is noticed before the run tells anything more: every long loop asks
// whether to go on at least as often as it reports, so on a large input a stop
// acts within a hundredth of a phase. The run then ends as a stopped one does
// (a split keeps the parts it put in place before the stop, and only them).
TEST(CourseTest, StopAskedInAnyPhaseIsNoticedInThatPhase) {
  struct Case {
    RunSetup setup;
    Phase phase;
    double part;  // of the phase's total done when the stop is asked for
    RunTuning tuning = {};
  };
  // Lines enough for many questions in every phase (a question every 65,536
  // lines or 1 MB); the read is asked between steps of 8 MB.
  const std::string lines = NumberedLines(400000, 150000);
  RunTuning one_at_a_time;  // extract line by line
  one_at_a_time.extract_parallel_from = SIZE_MAX;
  RunTuning small_blocks;  // split counts in many blocks, in two halves at once
  small_blocks.split_block_bytes = 64 << 10;
  small_blocks.split_parallel_from = 1 << 20;
  const Params left = Extract(ExtractMode::kLeft, "9");
  using enum Phase;
  using enum Operation;
  const Case cases[] = {
      {{kRemoveDuplicates, lines, NoParams()}, kRead, 0},
      {{kRemoveDuplicates, lines, NoParams()}, kWork, 0},
      {{kRemoveDuplicates, lines, NoParams()}, kWork, 0.5},
      {{kRemoveDuplicates, lines, NoParams()}, kWrite, 0},
      {{kRemoveDuplicates, lines, NoParams()}, kWrite, 0.5},
      {{kShuffle, lines, NoParams()}, kRead, 0},
      {{kShuffle, lines, NoParams()}, kWork, 0},
      {{kShuffle, lines, NoParams()}, kWork, 0.5},
      {{kShuffle, lines, NoParams()}, kWrite, 0},
      {{kShuffle, lines, NoParams()}, kWrite, 0.5},
      {{kExtract, lines, left}, kRead, 0},
      {{kExtract, lines, left}, kWork, 0},
      {{kExtract, lines, left}, kWork, 0.5},
      {{kExtract, lines, left}, kWork, 0.5, one_at_a_time},
      {{kReplace, lines, Rules("1|x\r\n2|yy")}, kRead, 0},
      {{kReplace, lines, Rules("1|x\r\n2|yy")}, kWork, 0},
      {{kReplace, lines, Rules("1|x\r\n2|yy")}, kWork, 0.5},
      {{kReplace, lines, Rules("\n|x\r\n2|yy")}, kWork, 0.5},  // the whole text, rule by rule
      {{kSplit, lines, Parts(40)}, kRead, 0, small_blocks},
      {{kSplit, lines, Parts(40)}, kRead, 0.5, small_blocks},
      {{kSplit, lines, Parts(40)}, kWrite, 0, small_blocks},
      {{kSplit, lines, Parts(40)}, kWrite, 0.5, small_blocks},
      {{kMerge, lines, NoParams()}, kRead, 0},
      {{kMerge, lines, NoParams()}, kWork, 0},
      {{kMerge, lines, NoParams()}, kWrite, 0},
      {{kGenerate, "", Generate("%%%%%%", 400000)}, kWork, 0},
      {{kGenerate, "", Generate("%%%%%%", 400000)}, kWork, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << InfoOf(c.setup.op).name << ", phase "
                                    << static_cast<int>(c.phase) << " at " << c.part);
    FolderRun run(c.setup.op);
    Prepare(c.setup, run);
    run.request.tuning = c.tuning;
    const std::string old_output =
        c.setup.op == kSplit ? PartFileName(run.request.input_path, 1) : run.Path("out.txt");
    test::WriteFile(old_output, "old\r\n");
    const std::set<std::filesystem::path> before = Listing(run.dir);
    run.observer.stop_in = c.phase;
    run.observer.stop_in_part = c.part;

    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    const test::ScriptedObserver& observer = run.observer;
    ASSERT_TRUE(observer.reports_at_stop.has_value()) << "the phase came";
    EXPECT_EQ(observer.reports_at_notice, observer.reports_at_stop) << "noticed before a report";
    EXPECT_EQ(observer.progress.size(), *observer.reports_at_stop) << "nothing told after it";
    EXPECT_EQ(observer.progress.back().phase, c.phase);
    EXPECT_EQ(observer.status, texts::kStoppedStatus);
    EXPECT_TRUE(observer.messages.empty());
    if (c.setup.op == kSplit && c.phase == kWrite && c.part > 0) {
      std::set<std::filesystem::path> parts = before;
      for (int i = 1; i <= 40; ++i) parts.insert(PartFileName(run.request.input_path, i));
      const std::set<std::filesystem::path> now = Listing(run.dir);
      EXPECT_TRUE(std::includes(parts.begin(), parts.end(), now.begin(), now.end()))
          << "no temporary file";
      EXPECT_LT(now.size(), parts.size()) << "not every part";
      continue;
    }
    EXPECT_EQ(test::ReadFile(old_output), "old\r\n");
    EXPECT_EQ(Listing(run.dir), before);
  }
}

// A run tells its phases in order, each from 0 up to its total, reading up to
// the file's size, in about a hundred reports a phase at most; how far the
// whole run is never goes back and ends at 1 once the output is in place. The
// summary tells what the run did, its line counts exact whether or not the
// last line has its line end, in GBK with CR LF and in UTF-8 with LF, and its
// byte counts as the files hold them on disk: a mark included, UTF-16 as
// UTF-16.
TEST(CourseTest, ProgressGoesThroughThePhasesOnceAndTheSummaryTellsWhatWasDone) {
  // The summary's counts in the order of RunSummary; -1 where it has none.
  struct Counts {
    std::int64_t lines_read, lines_written, bytes_read, bytes_written, parts, files;
  };
  struct Case {
    RunSetup setup;
    std::vector<Phase> phases;
    Counts summary;
    std::int64_t read = -1;  // the bytes of the read phase; -1: the input's
  };
  const std::string lines = NumberedLines(1000, 500);
  const std::string ten = NumberedLines(10, 10);
  const std::string ten_unended = ten.substr(0, ten.size() - 2);
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0\r\0\n\0a\0\r\0\n\0", 12);
  const auto size = [](const std::string& text) { return static_cast<std::int64_t>(text.size()); };
  const Params three_parts = Parts(3);
  const Params left_of_comma = Extract(ExtractMode::kLeft, ",");
  using enum Phase;
  const Case cases[] = {
      {{Operation::kRemoveDuplicates, lines, NoParams()},
       {kRead, kWork, kWrite},
       {1000, 500, size(lines), size(NumberedLines(500, 500)), -1, -1}},
      {{Operation::kRemoveDuplicates, utf16, NoParams()},
       {kRead, kWork, kWrite},
       {2, 1, 14, 8, -1, -1}},
      {{Operation::kShuffle, "a\r\nb\r\nc", NoParams()},
       {kRead, kWork, kWrite},
       {3, 3, 7, 9, -1, -1}},
      {{Operation::kShuffle, "a\nb\n一\n", NoParams()},
       {kRead, kWork, kWrite},
       {3, 3, 8, 8, -1, -1}},
      {{Operation::kShuffle,
        "\xEF\xBB\xBF"
        "a\nb\n",
        NoParams()},
       {kRead, kWork, kWrite},
       {2, 2, 7, 7, -1, -1}},
      {{Operation::kExtract, "a,b\r\nc\r\n", left_of_comma}, {kRead, kWork}, {2, 2, 8, 5, -1, -1}},
      {{Operation::kExtract, "a,b\r\nc", left_of_comma}, {kRead, kWork}, {2, 2, 6, 5, -1, -1}},
      {{Operation::kSplit, ten, three_parts}, {kRead, kWrite}, {10, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, ten_unended, three_parts}, {kRead, kWrite}, {10, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, "一\n二\n三\n", three_parts}, {kRead, kWrite}, {3, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, "一\n二\n三", three_parts}, {kRead, kWrite}, {3, -1, -1, -1, 3, -1}},
      {{Operation::kSplit, utf16, three_parts}, {kRead, kWrite}, {2, -1, -1, -1, 3, -1}},
      {{Operation::kReplace, "aaa", Rules("a|bb\r\nb|c")}, {kRead, kWork}, {1, 1, 3, 6, -1, -1}},
      {{Operation::kReplace, utf16, Rules("a|bb")}, {kRead, kWork}, {2, 2, 14, 18, -1, -1}},
      {{Operation::kGenerate, "", Generate("#", 1000)}, {kWork}, {-1, 1000, -1, -1, -1, -1}},
      {{Operation::kMerge, "x\r\n", NoParams()}, {kRead, kWork, kWrite}, {-1, -1, -1, 6, -1, 2}},
      {{Operation::kMerge, utf16, NoParams()}, {kRead, kWork, kWrite}, {-1, -1, -1, 26, -1, 2}},
      // The other file holds a, a (6 bytes): the input's first and third
      // lines. The read phase reads both files; an input whose repeats stay
      // is read a wave at a time in the work phase, after the other file.
      {{Operation::kCompare, "a\r\nb\r\na\r\nc", test::Compare("o.txt", CompareMode::kSubtract)},
       {kRead, kWork, kWrite},
       {4, 2, 10, 6, -1, -1},
       16},
      {{Operation::kCompare, "a\r\nb\r\na\r\nc",
        test::Compare("o.txt", CompareMode::kIntersect, true)},
       {kRead, kWork},
       {4, 2, 10, 6, -1, -1},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << InfoOf(c.setup.op).name << " on "
                                    << testing::PrintToString(c.setup.input.substr(0, 12)));
    FolderRun run(c.setup.op);
    Prepare(c.setup, run);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    const std::vector<Progress>& progress = run.observer.progress;
    ASSERT_FALSE(progress.empty());
    std::vector<Phase> phases;
    double whole = 0;
    for (std::size_t i = 0; i < progress.size(); ++i) {
      const Progress& p = progress[i];
      if (phases.empty() || phases.back() != p.phase) {
        phases.push_back(p.phase);
        EXPECT_EQ(p.done, 0) << "a phase starts at 0";
      } else {
        EXPECT_GE(p.done, progress[i - 1].done);
      }
      if (p.total > 0) {
        EXPECT_LE(p.done, p.total);
      }
      if (p.whole) {
        EXPECT_GE(*p.whole, whole) << "report " << i;
        whole = *p.whole;
      }
    }
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(progress.back().whole, std::optional<double>(1.0));
    EXPECT_LE(progress.size(), 110u * c.phases.size());
    if (c.setup.op != Operation::kGenerate && c.setup.op != Operation::kMerge) {
      const std::int64_t read = c.read >= 0 ? c.read : size(c.setup.input);
      EXPECT_NE(std::find_if(progress.begin(), progress.end(),
                             [read](const Progress& p) {
                               return p.phase == Phase::kRead && p.done == read && p.total == read;
                             }),
                progress.end())
          << "the whole input read";
    }
    ASSERT_TRUE(run.observer.summary.has_value());
    const RunSummary& summary = *run.observer.summary;
    EXPECT_EQ(summary.lines_read.value_or(-1), c.summary.lines_read);
    EXPECT_EQ(summary.lines_written.value_or(-1), c.summary.lines_written);
    EXPECT_EQ(summary.bytes_read.value_or(-1), c.summary.bytes_read);
    EXPECT_EQ(summary.bytes_written.value_or(-1), c.summary.bytes_written);
    EXPECT_EQ(summary.parts.value_or(-1), c.summary.parts);
    EXPECT_EQ(summary.files.value_or(-1), c.summary.files);
    if (summary.bytes_written) {
      EXPECT_EQ(*summary.bytes_written, size(run.Output())) << "as the file holds them";
    }
  }
}

TEST(CourseTest, ResultsCutAtTheLineLimitAreTold) {
  // The limit lowered to 2: a result with more lines is written cut, and then
  // the message says so; one that fits, even exactly, is not. The summary
  // tells the lines looked at up to the cut.
  struct Case {
    const char* name;
    RunSetup setup;
    std::size_t lines;
    bool told;
    std::int64_t read;  // -1: the summary tells no lines read
  };
  const Params left_of_equals = Extract(ExtractMode::kLeft, "=");
  const Case cases[] = {
      {"dedup, a third distinct line",
       {Operation::kRemoveDuplicates, "a\r\nb\r\na\r\nc\r\nd", NoParams()},
       2,
       true,
       4},
      {"dedup, two distinct lines",
       {Operation::kRemoveDuplicates, "a\r\nb\r\na\r\nb", NoParams()},
       2,
       false,
       4},
      {"shuffle, three lines", {Operation::kShuffle, "a\r\nb\r\nc", NoParams()}, 2, true, 3},
      {"shuffle, two lines", {Operation::kShuffle, "a\r\nb", NoParams()}, 2, false, 2},
      {"extract, four lines",
       {Operation::kExtract, "a=1\r\nb=2\r\nc=3\r\nd=4", left_of_equals},
       2,
       true,
       3},
      {"extract, two lines", {Operation::kExtract, "a=1\r\nb=2", left_of_equals}, 2, false, 2},
      {"generate, three lines", {Operation::kGenerate, "", Generate("x", 3)}, 2, true, -1},
      {"generate, two lines", {Operation::kGenerate, "", Generate("x", 2)}, 2, false, -1},
      // The other file holds the input's first, third and fifth lines.
      {"subtract, two lines left",
       {Operation::kCompare, "a\r\nb\r\nc\r\nd", test::Compare("o.txt", CompareMode::kSubtract)},
       2,
       false,
       4},
      {"intersect, three lines in both",
       {Operation::kCompare, "a\r\nb\r\nc\r\nd\r\ne",
        test::Compare("o.txt", CompareMode::kIntersect)},
       2,
       true,
       5},
      {"intersect keeping repeats, three lines in both",
       {Operation::kCompare, "a\r\nb\r\na\r\nc\r\na\r\nd",
        test::Compare("o.txt", CompareMode::kIntersect, true)},
       2,
       true,
       5},
  };
  SetOutputLineLimitForTests(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderRun run(c.setup.op);
    Prepare(c.setup, run);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    const test::ScriptedObserver& observer = run.observer;
    const std::string out = run.Output();
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.lines);
    EXPECT_TRUE(observer.status.ends_with(texts::kSeconds)) << observer.status;
    EXPECT_EQ(observer.messages, c.told ? std::vector<std::string>{texts::LinesCutMessage()}
                                        : std::vector<std::string>{});
    ASSERT_TRUE(observer.summary.has_value());
    EXPECT_EQ(observer.summary->cut, c.told);
    EXPECT_EQ(observer.summary->lines_read.value_or(-1), c.read);
    EXPECT_EQ(observer.summary->lines_written.value_or(-1), static_cast<std::int64_t>(c.lines));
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
