// Runs that overlap in one process, as the window starts them: every run on
// a thread of its own, each with its own request, observer and output. Built
// and run under ThreadSanitizer by the "tsan" preset; also part of the
// ordinary suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "collected.h"
#include "folder_run.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/dedup.h"
#include "mirelant/ops/replace.h"
#include "mirelant/ops/runner.h"
#include "mirelant/ops/settings.h"
#include "mirelant/ops/shuffle.h"
#include "mirelant/ops/split.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/random.h"
#include "mirelant/text/unicode.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

using test::Collected;
using test::FolderRun;
using test::ReadFile;
using test::ScriptedObserver;
using test::TempDir;
using test::WriteFile;

// One run to start: its request and its observer, which answers the save
// dialog with the run's output file.
struct OpRun {
  RunRequest request;
  std::shared_ptr<ScriptedObserver> observer = std::make_shared<ScriptedObserver>();
  std::string output;
};

OpRun MakeRun(Operation op, const std::string& input, const std::string& output,
              const test::Params& params = test::NoParams()) {
  OpRun run;
  run.request.operation = op;
  run.request.input_path = input;
  params(run.request);
  run.observer->save_path = output;
  run.output = output;
  return run;
}

// Starts every run at the same moment, each on its own thread, and joins them.
void RunAllAtOnce(std::vector<OpRun>& runs) {
  for (const OpRun& run : runs) ASSERT_EQ(RefusalOf(run.request), std::nullopt);
  // The runs start together once every thread is there. A gate of a mutex and
  // a condition variable: std::latch of MinGW's libstdc++ can miss its wake-up.
  std::mutex gate;
  std::condition_variable opened;
  std::size_t waiting = 0;
  std::vector<RunOutcome> outcomes(runs.size(), RunOutcome::kStopped);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    threads.emplace_back([&, i] {
      {
        std::unique_lock lock(gate);
        if (++waiting == runs.size()) opened.notify_all();
        opened.wait(lock, [&] { return waiting == runs.size(); });
      }
      outcomes[i] = RunOperation(runs[i].request, *runs[i].observer);
    });
  }
  for (std::thread& t : threads) t.join();
  for (RunOutcome outcome : outcomes) EXPECT_EQ(outcome, RunOutcome::kDone);
}

void RunAlone(OpRun& run) {
  ASSERT_EQ(RefusalOf(run.request), std::nullopt);
  EXPECT_EQ(RunOperation(run.request, *run.observer), RunOutcome::kDone);
}

std::string NumberedLines(int count, int modulo) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i % modulo) + "\r\n";
  return text;
}

// What removing duplicates from NumberedLines(n, 1000) gives.
std::string FirstThousand() { return NumberedLines(1000, 1000); }

// The odd lines of NumberedLines(n, 1000), and the even ones.
std::string OddLines() {
  std::string text;
  for (int i = 1; i < 1000; i += 2) text += "line " + std::to_string(i) + "\r\n";
  return text;
}
std::string EvenLines() {
  std::string text;
  for (int i = 0; i < 1000; i += 2) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::size_t EntriesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

class ThreadsTest : public testing::Test {
 protected:
  static constexpr std::uint32_t kTick = 777;

  void SetUp() override {
    WriteFile(dir_.Path("dup.txt"), NumberedLines(30000, 1000));
    WriteFile(dir_.Path("many.txt"), NumberedLines(40000, 40000));  // above the 32768-line window
    WriteFile(dir_.Path("pairs.txt"), "a=1\r\nb\r\nc=3=x\r\n");
    WriteFile(dir_.Path("tree/one.txt"), "1\r\n");
    WriteFile(dir_.Path("tree/sub/two.txt"), "2\r\n");
    WriteFile(dir_.Path("odd.txt"), OddLines());
    SetSeedOffset(0);
  }

  std::string Path(const std::string& name) const { return dir_.Path(name); }

  // A run of every operation, each on its own files, each with the seed kTick
  // (the tick of its own thread). Only the shuffle and the generator seed the
  // generator, once each. The window starts an extract run for every checked
  // mode: here two, left and right of "=".
  std::vector<OpRun> EveryOperation(const std::string& tag) {
    using test::Extract;
    std::vector<OpRun> runs;
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("dup.txt"), Path(tag + "dedup")));
    runs.push_back(MakeRun(Operation::kShuffle, Path("many.txt"), Path(tag + "shuffle")));
    runs.push_back(MakeRun(Operation::kGenerate, "", Path(tag + "generate"),
                           test::Generate("id%%%%%%", 20000)));
    runs.push_back(MakeRun(Operation::kExtract, Path("pairs.txt"), Path(tag + "extract_a"),
                           Extract(ExtractMode::kLeft, "=")));
    runs.push_back(MakeRun(Operation::kExtract, Path("pairs.txt"), Path(tag + "extract_b"),
                           Extract(ExtractMode::kRight, "=")));
    runs.push_back(MakeRun(Operation::kReplace, Path("dup.txt"), Path(tag + "replace"),
                           test::Rules("line|L\r\n1|one")));
    runs.push_back(MakeRun(Operation::kMerge, Path("tree"), Path(tag + "merge")));
    // Compare, read a wave at a time and held whole, on two threads each.
    const RunTuning two{.compare_block_bytes = 4096, .compare_threads = 2};
    runs.push_back(MakeRun(Operation::kCompare, Path("dup.txt"), Path(tag + "subtract"),
                           test::Compare(Path("odd.txt"), CompareMode::kSubtract, true)));
    runs.back().request.tuning = two;
    runs.push_back(MakeRun(Operation::kCompare, Path("dup.txt"), Path(tag + "intersect"),
                           test::Compare(Path("odd.txt"), CompareMode::kIntersect)));
    runs.back().request.tuning = two;
    for (OpRun& run : runs) run.request.seed = kTick;
    return runs;
  }

  // The texts of every output of the runs, by file name without the tag.
  static std::map<std::string, std::string> Outputs(const std::vector<OpRun>& runs,
                                                    const std::string& tag) {
    std::map<std::string, std::string> texts;
    for (const OpRun& run : runs) {
      texts[std::filesystem::path(run.output).filename().string().substr(tag.size())] =
          ReadFile(run.output);
    }
    return texts;
  }

  TempDir dir_;
};

TEST_F(ThreadsTest, OverlappingRunsGiveWhatEachGivesAlone) {
  // Alone, one after another, from the same seeding offset, each seeding with
  // the fixed tick: the shuffle and the generator see seeds kTick and, for
  // whichever seeds second, kTick + the offset the first one left.
  const std::uint32_t second_seed = kTick + (kTick & 0xFF) + 100;
  std::map<std::uint32_t, std::string> shuffled;
  std::map<std::uint32_t, std::string> generated;
  std::map<std::string, std::string> alone;
  for (const std::uint32_t seed : {kTick, second_seed}) {
    std::vector<OpRun> runs = EveryOperation("alone-");
    for (OpRun& run : runs) {
      SetSeedOffset(static_cast<std::int32_t>(seed - kTick));
      RunAlone(run);
    }
    alone = Outputs(runs, "alone-");
    shuffled[seed] = alone["shuffle"];
    generated[seed] = alone["generate"];
  }
  ASSERT_NE(shuffled[kTick], shuffled[second_seed]);
  ASSERT_NE(generated[kTick], generated[second_seed]);

  EXPECT_EQ(alone["dedup"], FirstThousand());
  EXPECT_EQ(alone["merge"], "1\r\n2\r\n");
  std::string even_thirty_times;
  for (int i = 0; i < 30; ++i) even_thirty_times += EvenLines();
  EXPECT_TRUE(alone["subtract"] == even_thirty_times);
  EXPECT_EQ(alone["intersect"], OddLines());

  for (int round = 0; round < 3; ++round) {
    const std::string tag = "round" + std::to_string(round) + "-";
    std::vector<OpRun> runs = EveryOperation(tag);
    SetSeedOffset(0);
    RunAllAtOnce(runs);
    std::map<std::string, std::string> together = Outputs(runs, tag);
    // Each run's own generator state: the shuffle's order and the generated
    // digits depend only on their own seeds, never on draws made by the other
    // thread in between. Which of the two seeded first is up to the scheduler
    // (both may even read the same offset).
    const bool shuffle_first = together["shuffle"] == shuffled[kTick];
    EXPECT_TRUE(shuffle_first || together["shuffle"] == shuffled[second_seed]) << tag;
    EXPECT_TRUE(together["generate"] == generated[second_seed] ||
                together["generate"] == generated[kTick])
        << tag;
    if (!shuffle_first) {
      EXPECT_TRUE(together["generate"] == generated[kTick]) << tag;
    }
    for (const std::string name : {"dedup", "replace", "merge", "subtract", "intersect"}) {
      EXPECT_TRUE(together[name] == alone[name]) << tag << name;
    }
    // Two runs of one extract click, one for each checked mode.
    std::vector<std::string> pieces{together["extract_a"], together["extract_b"]};
    std::vector<std::string> pieces_alone{alone["extract_a"], alone["extract_b"]};
    std::sort(pieces.begin(), pieces.end());
    std::sort(pieces_alone.begin(), pieces_alone.end());
    EXPECT_EQ(pieces_alone, (std::vector<std::string>{"1\r\n\r\nx\r\n", "a\r\n\r\nc\r\n"}));
    EXPECT_EQ(pieces, pieces_alone) << tag;
    for (const OpRun& run : runs) EXPECT_TRUE(run.observer->messages.empty()) << tag;
  }
}

TEST_F(ThreadsTest, DetachedRunsAsTheWindowStartsThem) {
  // StartRun detaches every run; the test waits for each run's end.
  std::vector<OpRun> runs;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("dup.txt"), Path("dedup" + n)));
    runs.push_back(MakeRun(Operation::kShuffle, Path("many.txt"), Path("shuffle" + n)));
  }
  for (OpRun& run : runs) StartRun(run.request, run.observer);
  for (OpRun& run : runs) EXPECT_EQ(run.observer->WaitUntilFinished(), RunOutcome::kDone);

  const std::string sorted_input = [&] {
    std::vector<std::string> lines;
    for (int i = 0; i < 40000; ++i) lines.push_back("line " + std::to_string(i));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
  }();
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(ReadFile(Path("dedup" + n)), FirstThousand());
    // Every line once, whatever order the seed gave.
    const std::string shuffled = ReadFile(Path("shuffle" + n));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = shuffled.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      lines.push_back(shuffled.substr(at, end - at));
    }
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_TRUE(joined == sorted_input) << n;
  }
  for (const OpRun& run : runs) EXPECT_TRUE(run.observer->messages.empty());
}

// A run on a thread of its own that spreads its work over helper threads
// ends cleanly with its thread (on Windows the helpers once lived in a
// thread_local object, whose end crashed the run's thread).
TEST_F(ThreadsTest, DetachedRunsOnHelperThreadsEndCleanly) {
  std::string lines;
  for (int i = 0; i < 300000; ++i) lines += std::to_string(i % 100000) + "\r\n";
  WriteFile(Path("big.txt"), lines);
  std::vector<OpRun> runs;
  for (const Operation op : {Operation::kRemoveDuplicates, Operation::kShuffle}) {
    runs.push_back(MakeRun(op, Path("big.txt"), Path("out" + std::to_string(runs.size()))));
  }
  for (OpRun& run : runs) StartRun(run.request, run.observer);
  for (OpRun& run : runs) EXPECT_EQ(run.observer->WaitUntilFinished(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(Path("out0")), lines.substr(0, lines.size() / 3));
  EXPECT_EQ(ReadFile(Path("out1")).size(), lines.size());
}

TEST_F(ThreadsTest, RunsWritingOneFileLeaveOneWholeResult) {
  // Two runs that were given the same output file: the file ends up holding
  // the whole result of one of them, never a mix, and no temporary file stays.
  WriteFile(Path("same/a.txt"), NumberedLines(20000, 20000));
  WriteFile(Path("same/b.txt"), NumberedLines(30000, 7));
  const std::string out = Path("same/out.txt");
  OpRun alone_a = MakeRun(Operation::kRemoveDuplicates, Path("same/a.txt"), out);
  RunAlone(alone_a);
  const std::string from_a = ReadFile(out);
  OpRun alone_b = MakeRun(Operation::kRemoveDuplicates, Path("same/b.txt"), out);
  RunAlone(alone_b);
  const std::string from_b = ReadFile(out);
  for (int round = 0; round < 5; ++round) {
    std::vector<OpRun> runs;
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("same/a.txt"), out));
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("same/b.txt"), out));
    RunAllAtOnce(runs);
    const std::string result = ReadFile(out);
    EXPECT_TRUE(result == from_a || result == from_b) << "round " << round;
    EXPECT_EQ(EntriesIn(Path("same")), 3u) << "round " << round;
  }
}

// The operations that spread one run over every core: the same bytes on one
// thread as on several, for inputs below one block of work and across many.
// Rules that never change, from "find|replacement" lines.
class RulesOf : public RuleList {
 public:
  explicit RulesOf(std::vector<std::pair<std::string, std::string>> rules)
      : rules_(std::move(rules)) {}
  bool Refresh() override { return true; }
  std::uint64_t version() const override { return 0; }
  ReplaceRule Rule(std::size_t i) const override { return {rules_[i].first, rules_[i].second}; }

 private:
  std::vector<std::pair<std::string, std::string>> rules_;
};

TEST_F(ThreadsTest, LargeTextsAreCheckedForUtf8InHalvesAsInOnePass) {
  // 16 MB of ASCII with changes near the middle, where the halves meet, or at
  // either end: the two-half check agrees with the one-pass check.
  const std::size_t size = std::size_t{16} << 20;
  const std::size_t mid = size / 2;
  const std::string chinese = "\xE4\xB8\xAD";
  const std::string gbk = "\xD6\xD0";
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::string>> changes;
  };
  const Case cases[] = {
      {"ASCII only", {}},
      {"a Chinese character in the first half", {{10, chinese}}},
      {"a Chinese character in the second half", {{size - 10, chinese}}},
      {"a character across the middle", {{mid - 1, chinese}}},
      {"a character just before the middle", {{mid - 3, chinese}}},
      {"a lead without its tails before the middle", {{mid - 1, "\xE4"}}},
      {"tails without a lead at the middle", {{mid, "\xB8\xAD"}}},
      {"a GBK character in the first half", {{10, gbk}}},
      {"a GBK character in the second half", {{size - 10, gbk}}},
      {"a character first, a GBK one last", {{0, chinese}, {size - 10, gbk}}},
  };
  for (const Case& c : cases) {
    std::string text(size, 'a');
    for (const auto& [at, bytes] : c.changes) text.replace(at, bytes.size(), bytes);
    Utf8Checker one_pass;
    one_pass.Feed(text);
    EXPECT_EQ(IsUtf8WithMultibyte(text), one_pass.IsUtf8WithMultibyte()) << c.name;
  }
}

TEST_F(ThreadsTest, ReplaceByBlocksGivesOneThreadsBytesOnSeveral) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 977) + "\xB0\r\r\n";
  RulesOf rules({{"1", "one"}, {"one2", "x"}, {"\xB0\r", "|"}, {"ne", ""}, {"missing", "y"}});
  const auto replaced = [&](unsigned threads) {
    return Collected([&](const ByteSink& write) {
      return ReplaceByBlocks(
          text, 5, rules, write, [] { return false; }, 4096, threads);
    });
  };
  const std::string one = replaced(1);
  EXPECT_EQ(replaced(2), one);
  EXPECT_EQ(replaced(4), one);
}

TEST_F(ThreadsTest, DedupAndShuffleGiveOneThreadsBytesOnSeveral) {
  std::string many;
  for (int i = 0; i < 100000; ++i) {
    many += std::to_string(i % 30011) + (i % 3 == 0 ? "\xB0\r" : "") + "\r\n";
  }
  for (const std::string& text : {std::string("b\r\na\r\nb"), many, many + "\xB0"}) {
    const auto dedup = [&](unsigned threads) {
      return Collected([&](const ByteSink& write) {
        return RemoveDuplicateLines(text, 1000000, threads, write);
      });
    };
    const auto shuffle = [&](unsigned threads) {
      return Collected([&](const ByteSink& write) {
        SetRandomState(3);
        return WriteShuffledLines(text, 1000000, threads, write);
      });
    };
    const std::string one_dedup = dedup(1);
    const std::string one_shuffle = shuffle(1);
    for (unsigned threads : {2u, 4u}) {
      EXPECT_EQ(dedup(threads), one_dedup) << threads << " threads";
      EXPECT_EQ(shuffle(threads), one_shuffle) << threads << " threads";
    }
  }
}

TEST_F(ThreadsTest, DedupModesGiveOneThreadsBytesOnSeveral) {
  // The tallies of every shard: counts, last lines, repeated and single lines,
  // lines compared by their keys.
  std::string text;
  for (int i = 0; i < 60000; ++i) {
    const int id = i % 7919 * (i % 3 == 0 ? 1 : 2);
    text += (i % 4 == 0 ? " Key" : "key") + std::to_string(id % 9000) + (i % 5 == 0 ? "\t" : "");
    text += "\r\n";
  }
  for (const KeepMode keep :
       {KeepMode::kFirst, KeepMode::kLast, KeepMode::kRepeated, KeepMode::kSingle}) {
    const DedupRule rule{keep, true, {true, true}};
    const auto dedup = [&](unsigned threads) {
      return Collected([&](const ByteSink& write) {
        return RemoveDuplicateLines(text, 1000000, threads, write, nullptr, {}, nullptr, rule);
      });
    };
    const std::string one = dedup(1);
    for (unsigned threads : {2u, 4u}) EXPECT_TRUE(dedup(threads) == one) << threads << " threads";
  }
}

TEST_F(ThreadsTest, CompareGivesOneThreadsBytesOnSeveral) {
  // Read a wave at a time (the repeats kept) and held whole (each line once),
  // in waves of small blocks, so that every thread has lines of its own.
  std::string other;
  for (int i = 0; i < 1000; i += 3) other += "line " + std::to_string(i) + "\r\n";
  WriteFile(Path("thirds.txt"), other);
  for (const bool keep_duplicates : {true, false}) {
    for (const CompareMode mode : {CompareMode::kSubtract, CompareMode::kIntersect}) {
      std::string one;
      for (const unsigned threads : {1u, 2u, 4u}) {
        const std::string out = Path("compare" + std::to_string(threads));
        OpRun run = MakeRun(Operation::kCompare, Path("dup.txt"), out,
                            test::Compare(Path("thirds.txt"), mode, keep_duplicates));
        run.request.tuning.compare_block_bytes = 512;
        run.request.tuning.compare_threads = threads;
        RunAlone(run);
        if (threads == 1) one = ReadFile(out);
        EXPECT_TRUE(ReadFile(out) == one) << threads << " threads";
      }
      EXPECT_FALSE(one.empty());
    }
  }
}

// What one extract run left: its output file, its summary and its messages.
struct Extracted {
  std::string output;
  RunSummary summary;
  std::vector<std::string> messages;
};

// Blocks of about 100 bytes from the first byte on, on threads threads.
RunTuning OnThreads(unsigned threads) {
  return {.extract_parallel_from = 0, .extract_block_bytes = 100, .extract_threads = threads};
}

// Writes the UTF-8 text in format as the input, then extracts with the mode
// and its marks (typed in UTF-8).
Extracted Extract(const std::string& utf8, const TextFormat& format, const test::Params& mode,
                  const RunTuning& tuning) {
  std::string text = utf8;
  if (format.encoding == Encoding::kGbk) text = Utf8ToGbk(text).value();
  FolderRun run(Operation::kExtract);
  run.Input(EncodeText(text, format));
  mode(run.request);
  run.request.tuning = tuning;
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_EQ(run.observer.shown_formats, std::vector<TextFormat>{format});
  return {run.Output(), run.observer.summary.value_or(RunSummary{}), run.observer.messages};
}

void ExpectSame(const Extracted& got, const Extracted& want) {
  EXPECT_TRUE(got.output == want.output);
  EXPECT_EQ(got.summary.lines_read, want.summary.lines_read);
  EXPECT_EQ(got.summary.lines_written, want.summary.lines_written);
  EXPECT_EQ(got.summary.bytes_written, want.summary.bytes_written);
  EXPECT_EQ(got.summary.cut, want.summary.cut);
  EXPECT_EQ(got.messages, want.messages);
}

// Lines of every kind, for blocks of 100 bytes: pieces, lines without a mark,
// empty lines, a CR inside a line, Chinese characters.
std::string ExtractLines(int count, const std::string& line_end) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:
        text += "键" + n + "=值=中文" + n;
        break;
      case 1:
        break;
      case 2:
        text += "no mark " + n;
        break;
      case 3:
        text += "a\r" + n + "=文";
        break;
      default:
        text += "中文中文中文中文=" + n;
    }
    text += line_end;
  }
  return text;
}

TEST_F(ThreadsTest, ExtractGivesOneThreadsBytesOnSeveral) {
  const TextFormat formats[] = {TextFormat{},
                                {Encoding::kUtf8, false, LineEnd::kLf},
                                {Encoding::kUtf8, true, LineEnd::kCrLf},
                                {Encoding::kUtf16Le, true, LineEnd::kCrLf},
                                {Encoding::kUtf16Be, true, LineEnd::kLf}};
  using test::Extract;
  struct ModeCase {
    const char* name;
    test::Params mode;
  };
  const ModeCase modes[] = {
      {"left", Extract(ExtractMode::kLeft, "=")},
      {"right", Extract(ExtractMode::kRight, "=")},
      {"between", Extract(ExtractMode::kBetween, "=", "文")},
      {"left of a mark never found", Extract(ExtractMode::kLeft, "#")},
  };
  // The cutting itself is the same code on every path: each format meets
  // the modes in turn.
  std::size_t next_mode = 0;
  for (const TextFormat& format : formats) {
    const std::string line_end(LineBreakOf(format.line_end));
    const std::string many = ExtractLines(600, line_end);
    // Below one block, many blocks, and many without the last line end.
    for (const std::string& text : {"键=值" + line_end + "=", many, many + "x=y"}) {
      const ModeCase& m = modes[next_mode++ % std::size(modes)];
      const Extracted one = ops::Extract(text, format, m.mode, OnThreads(1));
      for (unsigned threads : {2u, 3u}) {
        SCOPED_TRACE(FormatName(format) + ", " + std::to_string(text.size()) + " bytes, " + m.name +
                     ", " + std::to_string(threads) + " threads");
        ExpectSame(ops::Extract(text, format, m.mode, OnThreads(threads)), one);
      }
    }
  }
}

TEST_F(ThreadsTest, ExtractCutAtTheLineLimitInsideTheThreadedStretch) {
  // Blocks go on threads while a wave cannot reach the limit, the rest line by
  // line: cut at the same line (read one past it), or not cut when the text
  // holds exactly the limit.
  const std::string text = ExtractLines(1000, "\r\n");
  const test::Params left = test::Extract(ExtractMode::kLeft, "=");
  for (const std::int64_t limit : {700, 1000}) {
    SetOutputLineLimitForTests(limit);
    const Extracted one = Extract(text, TextFormat{}, left, OnThreads(1));
    const Extracted two = Extract(text, TextFormat{}, left, OnThreads(2));
    SetOutputLineLimitForTests(0);
    SCOPED_TRACE(limit);
    ExpectSame(two, one);
    EXPECT_EQ(two.summary.cut, limit < 1000);
    EXPECT_EQ(two.summary.lines_read, std::min<std::int64_t>(limit + 1, 1000));
    EXPECT_EQ(two.summary.lines_written, limit);
  }
}

TEST_F(ThreadsTest, ExtractMarkEditedDuringRunAppliesFromNextWave) {
  // Lines of 7 bytes in blocks of 100 bytes or so, two at a time: the first
  // wave holds lines 1 to 15 and 16 to 30, the mark was looked at before it
  // (and once before that, to see it is filled in); the edit comes while the
  // run looks at it before the second wave.
  std::string input;
  for (int i = 0; i < 40; ++i) input += "a=b-c\r\n";
  FolderRun run(Operation::kExtract);
  run.Input(input);
  test::Extract(ExtractMode::kLeft, "=")(run.request);
  run.request.tuning = OnThreads(2);
  int asked = 0;
  run.Live().on_read = [&asked](test::ScriptedForm& form, Field field) {
    if (field == Field::kFirstMark && ++asked == 3) form.Edit(Field::kFirstMark, "-");
  };
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += i < 30 ? "a\r\n" : "a=b\r\n";
  EXPECT_EQ(run.Output(), expected);
}

TEST_F(ThreadsTest, SplitOnTwoCoresGivesOneThreadsParts) {
  // Counted in two halves and copied two parts at a time, or all on one thread.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + (i % 3 == 0 ? "\xB0\r" : "") + "\r\n";
  const auto parts = [&](const RunTuning& tuning) {
    FolderRun run(Operation::kSplit);
    run.Input(text + "end");
    run.request.part_count = 5;
    run.request.tuning = tuning;
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    std::vector<std::string> texts;
    for (int i = 1; i <= 5; ++i) texts.push_back(ReadFile(PartFileName(run.request.input_path, i)));
    return texts;
  };
  const std::vector<std::string> one = parts({4096, SIZE_MAX});
  EXPECT_EQ(one.front().substr(0, 5), "0\xB0\r\r\n");
  EXPECT_EQ(parts({4096, 1}), one);
}

}  // namespace
}  // namespace mirelant::ops
