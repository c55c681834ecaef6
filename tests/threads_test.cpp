// Runs that overlap in one process, as the window starts them: every worker on
// a thread of its own, each run with its own host and output. Built and run
// under ThreadSanitizer by the "tsan" preset; also part of the ordinary suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "collected.h"
#include "mirelant/ops/dedup.h"
#include "mirelant/ops/extract.h"
#include "mirelant/ops/replace.h"
#include "mirelant/ops/runner.h"
#include "mirelant/ops/settings.h"
#include "mirelant/ops/shuffle.h"
#include "mirelant/ops/split.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/random.h"
#include "mirelant/text/unicode.h"
#include "run_inline.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace mirelant::ops {
namespace {

using test::Collected;
using test::ReadFile;
using test::ScriptedHost;
using test::TempDir;
using test::WriteFile;

// A scripted host for runs on other threads: each save dialog answers the next
// path of a list, and a test can wait until a number of runs have ended (shown
// their closing status or a message).
class ConcurrentHost : public ScriptedHost {
 public:
  explicit ConcurrentHost(std::vector<std::string> answers) : answers_(std::move(answers)) {}

  std::optional<std::string> AskSavePath() override {
    ScriptedHost::AskSavePath();
    std::lock_guard lock(mutex_);
    if (next_answer_ == answers_.size()) return std::nullopt;
    return answers_[next_answer_++];
  }
  void SetStatus(std::string_view text) override {
    ScriptedHost::SetStatus(text);
    if (text.starts_with(texts::kProcessedIn) || text.starts_with(texts::kGeneratedIn)) Ended();
  }
  void ShowMessage(std::string_view message) override {
    ScriptedHost::ShowMessage(message);
    Ended();
  }

  void WaitForEnds(int runs) {
    std::unique_lock lock(mutex_);
    ended_cv_.wait(lock, [&] { return ended_ >= runs; });
  }

 private:
  void Ended() {
    std::lock_guard lock(mutex_);
    ++ended_;
    ended_cv_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ended_cv_;
  std::vector<std::string> answers_;
  std::size_t next_answer_ = 0;
  int ended_ = 0;
};

// One run to start: the operation, its host and the output files it writes.
struct OpRun {
  Operation op;
  std::unique_ptr<ConcurrentHost> host;
  std::vector<std::string> outputs;
};

OpRun MakeRun(Operation op, const std::string& input, std::vector<std::string> outputs) {
  OpRun run{op, std::make_unique<ConcurrentHost>(outputs), outputs};
  run.host->input_path = input;
  return run;
}

// Prepares every run on this thread, then starts all their workers at the same
// moment, each on its own thread, and joins them.
void RunAllAtOnce(std::vector<OpRun>& runs) {
  std::vector<Worker> workers;
  for (OpRun& run : runs) {
    for (Worker& worker : PrepareOperation(run.op, *run.host)) workers.push_back(std::move(worker));
  }
  std::latch start(static_cast<std::ptrdiff_t>(workers.size()));
  std::vector<RunOutcome> outcomes(workers.size(), RunOutcome::kStopped);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < workers.size(); ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      outcomes[i] = workers[i]();
    });
  }
  for (std::thread& t : threads) t.join();
  for (RunOutcome outcome : outcomes) EXPECT_EQ(outcome, RunOutcome::kDone);
}

void RunAlone(OpRun& run) {
  for (RunOutcome outcome : test::RunInline(run.op, *run.host)) {
    EXPECT_EQ(outcome, RunOutcome::kDone);
  }
}

std::string NumberedLines(int count, int modulo) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i % modulo) + "\r\n";
  return text;
}

// What removing duplicates from NumberedLines(n, 1000) gives.
std::string FirstThousand() { return NumberedLines(1000, 1000); }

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
    SetFixedTick(kTick);
    SetSeedOffset(0);
  }
  void TearDown() override { SetTickSource(nullptr); }

  std::string Path(const std::string& name) const { return dir_.Path(name); }

  // A run of every operation, each on its own files. Only the shuffle and the
  // generator seed the generator, once each.
  std::vector<OpRun> EveryOperation(const std::string& tag) {
    std::vector<OpRun> runs;
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("dup.txt"), {Path(tag + "dedup")}));
    runs.push_back(MakeRun(Operation::kShuffle, Path("many.txt"), {Path(tag + "shuffle")}));
    OpRun generate = MakeRun(Operation::kGenerate, "", {Path(tag + "generate")});
    generate.host->controls[Control::kRule] = "id%%%%%%";
    generate.host->controls[Control::kGenerateCount] = "20000";
    runs.push_back(std::move(generate));
    OpRun extract = MakeRun(Operation::kExtract, Path("pairs.txt"),
                            {Path(tag + "extract_a"), Path(tag + "extract_b")});
    extract.host->checked[ModeBox::kLeft] = true;
    extract.host->checked[ModeBox::kRight] = true;
    extract.host->controls[Control::kMark3] = "=";
    extract.host->controls[Control::kMark4] = "=";
    runs.push_back(std::move(extract));
    OpRun replace = MakeRun(Operation::kReplace, Path("dup.txt"), {Path(tag + "replace")});
    replace.host->controls[Control::kRules] = "line|L\r\n1|one";
    runs.push_back(std::move(replace));
    runs.push_back(MakeRun(Operation::kMerge, Path("tree"), {Path(tag + "merge")}));
    return runs;
  }

  // The texts of every output of the runs, by file name without the tag.
  static std::map<std::string, std::string> Outputs(const std::vector<OpRun>& runs,
                                                    const std::string& tag) {
    std::map<std::string, std::string> texts;
    for (const OpRun& run : runs) {
      for (const std::string& path : run.outputs) {
        texts[std::filesystem::path(path).filename().string().substr(tag.size())] = ReadFile(path);
      }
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

  for (int round = 0; round < 3; ++round) {
    const std::string tag = "r" + std::to_string(round) + "-";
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
    for (const std::string name : {"dedup", "replace", "merge"}) {
      EXPECT_TRUE(together[name] == alone[name]) << tag << name;
    }
    // Two workers of one extract click, each with its own dialog answer.
    std::vector<std::string> pieces{together["extract_a"], together["extract_b"]};
    std::vector<std::string> pieces_alone{alone["extract_a"], alone["extract_b"]};
    std::sort(pieces.begin(), pieces.end());
    std::sort(pieces_alone.begin(), pieces_alone.end());
    EXPECT_EQ(pieces_alone, (std::vector<std::string>{"1\r\n\r\nx\r\n", "a\r\n\r\nc\r\n"}));
    EXPECT_EQ(pieces, pieces_alone) << tag;
    for (const OpRun& run : runs) EXPECT_TRUE(run.host->messages.empty()) << tag;
  }
}

TEST_F(ThreadsTest, DetachedRunsAsTheWindowStartsThem) {
  // StartOperation detaches every worker; the test waits for each run's end.
  std::vector<OpRun> runs;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("dup.txt"), {Path("dedup" + n)}));
    runs.push_back(MakeRun(Operation::kShuffle, Path("many.txt"), {Path("shuffle" + n)}));
  }
  const auto expect_done = [](RunOutcome outcome) { EXPECT_EQ(outcome, RunOutcome::kDone); };
  for (OpRun& run : runs) EXPECT_EQ(StartOperation(run.op, *run.host, expect_done), 1);
  for (OpRun& run : runs) run.host->WaitForEnds(1);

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
  for (const OpRun& run : runs) EXPECT_TRUE(run.host->messages.empty());
}

TEST_F(ThreadsTest, RunsWritingOneFileLeaveOneWholeResult) {
  // Two runs that were given the same output file: the file ends up holding
  // the whole result of one of them, never a mix, and no temporary file stays.
  WriteFile(Path("same/a.txt"), NumberedLines(20000, 20000));
  WriteFile(Path("same/b.txt"), NumberedLines(30000, 7));
  const std::string out = Path("same/out.txt");
  OpRun alone_a = MakeRun(Operation::kRemoveDuplicates, Path("same/a.txt"), {out});
  RunAlone(alone_a);
  const std::string from_a = ReadFile(out);
  OpRun alone_b = MakeRun(Operation::kRemoveDuplicates, Path("same/b.txt"), {out});
  RunAlone(alone_b);
  const std::string from_b = ReadFile(out);
  for (int round = 0; round < 5; ++round) {
    std::vector<OpRun> runs;
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("same/a.txt"), {out}));
    runs.push_back(MakeRun(Operation::kRemoveDuplicates, Path("same/b.txt"), {out}));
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

// What one extract run left: its output file, its summary and its messages.
struct Extracted {
  std::string output;
  RunSummary summary;
  std::vector<std::string> messages;
};

// Writes the UTF-8 text in format as the input in dir, then extracts with the
// marks (typed in UTF-8) in mode.
Extracted Extract(const TempDir& dir, const std::string& utf8, const TextFormat& format,
                  ModeBox mode, const std::map<Control, std::string>& marks,
                  const ExtractTuning& tuning) {
  std::string text = utf8;
  if (format.encoding == Encoding::kGbk) text = Utf8ToGbk(text).value();
  WriteFile(dir.Path("in.txt"), EncodeText(text, format));
  ScriptedHost host;
  host.input_path = dir.Path("in.txt");
  host.save_path = dir.Path("out.txt");
  host.checked[mode] = true;
  host.utf8_controls = marks;
  std::vector<Worker> workers = PrepareExtract(host, tuning);
  EXPECT_EQ(workers.size() == 1 ? workers[0]() : RunOutcome::kStopped, RunOutcome::kDone);
  EXPECT_EQ(host.shown_formats, std::vector<TextFormat>{format});
  return {ReadFile(dir.Path("out.txt")), host.summary.value_or(RunSummary{}), host.messages};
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

constexpr ExtractTuning kOneThread{0, 100, 1};

TEST_F(ThreadsTest, ExtractGivesOneThreadsBytesOnSeveral) {
  const TextFormat formats[] = {TextFormat{},
                                {Encoding::kUtf8, false, LineEnd::kLf},
                                {Encoding::kUtf8, true, LineEnd::kCrLf},
                                {Encoding::kUtf16Le, true, LineEnd::kCrLf},
                                {Encoding::kUtf16Be, true, LineEnd::kLf}};
  struct ModeCase {
    ModeBox mode;
    std::map<Control, std::string> marks;
  };
  const ModeCase modes[] = {
      {ModeBox::kLeft, {{Control::kMark3, "="}}},
      {ModeBox::kRight, {{Control::kMark4, "="}}},
      {ModeBox::kBetween, {{Control::kMark1, "="}, {Control::kMark2, "文"}}},
      {ModeBox::kLeft, {{Control::kMark3, "#"}}},  // never occurs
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
      const Extracted one = Extract(dir_, text, format, m.mode, m.marks, kOneThread);
      for (unsigned threads : {2u, 3u}) {
        SCOPED_TRACE(FormatName(format) + ", " + std::to_string(text.size()) + " bytes, mode " +
                     std::to_string(static_cast<int>(m.mode)) + ", " + std::to_string(threads) +
                     " threads");
        ExpectSame(Extract(dir_, text, format, m.mode, m.marks, {0, 100, threads}), one);
      }
    }
  }
}

TEST_F(ThreadsTest, ExtractCutAtTheLineLimitInsideTheThreadedStretch) {
  // Blocks go on threads while a wave cannot reach the limit, the rest line by
  // line: cut at the same line (read one past it), or not cut when the text
  // holds exactly the limit.
  const std::string text = ExtractLines(1000, "\r\n");
  const std::map<Control, std::string> marks{{Control::kMark3, "="}};
  for (const std::int64_t limit : {700, 1000}) {
    SetOutputLineLimitForTests(limit);
    const Extracted one = Extract(dir_, text, TextFormat{}, ModeBox::kLeft, marks, kOneThread);
    const Extracted two = Extract(dir_, text, TextFormat{}, ModeBox::kLeft, marks, {0, 100, 2});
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
  // wave holds lines 1 to 15 and 16 to 30, the mark was looked at before it.
  std::string input;
  for (int i = 0; i < 40; ++i) input += "a=b-c\r\n";
  WriteFile(Path("in.txt"), input);
  ScriptedHost host;
  host.input_path = Path("in.txt");
  host.save_path = Path("out.txt");
  host.checked[ModeBox::kLeft] = true;
  host.controls[Control::kMark3] = "=";
  int asked = 0;
  host.on_version = [&asked](ScriptedHost& h, Control) {
    if (++asked == 2) h.Edit(Control::kMark3, "-");
  };
  std::vector<Worker> workers = PrepareExtract(host, {0, 100, 2});
  ASSERT_EQ(workers.size(), 1u);
  EXPECT_EQ(workers[0](), RunOutcome::kDone);
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += i < 30 ? "a\r\n" : "a=b\r\n";
  EXPECT_EQ(ReadFile(Path("out.txt")), expected);
}

TEST_F(ThreadsTest, SplitOnTwoCoresGivesOneThreadsParts) {
  // Counted in two halves and copied two parts at a time, or all on one thread.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + (i % 3 == 0 ? "\xB0\r" : "") + "\r\n";
  WriteFile(Path("in.txt"), text + "end");
  const auto parts = [&](const SplitTuning& tuning) {
    ScriptedHost host;
    host.input_path = Path("in.txt");
    host.controls[Control::kPartCount] = "5";
    std::vector<Worker> workers = PrepareSplit(host, tuning);
    EXPECT_EQ(workers.size() == 1 ? workers[0]() : RunOutcome::kStopped, RunOutcome::kDone);
    std::vector<std::string> texts;
    for (int i = 1; i <= 5; ++i) texts.push_back(ReadFile(PartFileName(host.input_path, i)));
    return texts;
  };
  const std::vector<std::string> one = parts({4096, SIZE_MAX});
  EXPECT_EQ(one.front().substr(0, 5), "0\xB0\r\r\n");
  EXPECT_EQ(parts({4096, 1}), one);
}

}  // namespace
}  // namespace mirelant::ops
