// Compare with another file: subtract and intersect, with and without the
// input's repeats, under every comparison rule, with the input and the other
// file in every pair of formats, against the plain definitions; then the edges
// of the course: an empty other file, the input itself as the other file, an
// other file that cannot be read, an empty result, an input without lines, a
// long input read a wave at a time on several threads, and an input whose
// first block shows another format than the whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "folder_run.h"
#include "format_files.h"
#include "list_reference.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

using test::FileOf;
using test::FolderRun;
using test::Lines;
using test::Typed;

constexpr TextFormat kGbkCrLf{Encoding::kGbk, false, LineEnd::kCrLf};
constexpr TextFormat kUtf8Lf{Encoding::kUtf8, false, LineEnd::kLf};
constexpr TextFormat kUtf8Mark{Encoding::kUtf8, true, LineEnd::kCrLf};
constexpr TextFormat kUtf16{Encoding::kUtf16Le, true, LineEnd::kCrLf};

const std::vector<std::pair<const char*, TextFormat>> kFourFormats = {
    {"GBK CR LF", kGbkCrLf},
    {"UTF-8 LF", kUtf8Lf},
    {"UTF-8 with mark", kUtf8Mark},
    {"UTF-16 LE", kUtf16}};

std::string ModeName(CompareMode mode, bool keep_duplicates) {
  return std::string(mode == CompareMode::kSubtract ? "subtract" : "intersect") +
         (keep_duplicates ? " --keep-duplicates" : "");
}

// A compare run in a folder of its own: in.txt and other.txt written there.
struct CompareRun : FolderRun {
  CompareRun(const std::string& input, const std::string& other, const test::Params& params)
      : FolderRun(Operation::kCompare) {
    Input(input);
    test::WriteFile(Path("other.txt"), other);
    params(request);
    request.other_path = Path(request.other_path);
  }
};

// Six-line samples: the input holds lines that the other file holds as they
// are, only in another case, or only with other blanks at its ends, and lines
// it does not hold; one pair tells GBK characters whose second byte is an
// ASCII letter apart.
struct SamplePair {
  const char* name;
  Lines input;
  Lines other;
};

const std::vector<SamplePair>& SamplePairs() {
  static const std::vector<SamplePair> pairs = {
      {"case and blanks",
       {"Apple", " 苹果", "apple", "苹果", "Apple", "香蕉\t"},
       {"APPLE", "苹果", "", "梨", "　香蕉", "apple"}},
      {"full-width letters",
       {"ＡＢＣ", "ａｂｃ", "ABC", "abc", "ＡＢＣ", "x"},
       {"ａｂｃ", "Abc", "y", "z", "", " x "}},
      {"GBK second bytes",
       {Typed("\x81\x41"), Typed("\x81\x61"), "A" + Typed("\x81\x5A"), "a" + Typed("\x81\x5A"),
        Typed("\x81\x41"), Typed("\x81\x7A")},
       {Typed("\x81\x61"), "a" + Typed("\x81\x5A"), "", "", "", Typed("\x81\x5A")}},
  };
  return pairs;
}

TEST(CompareTest, EveryModeAndRuleInEveryPairOfFormats) {
  // The output is in the input's format and holds what the plain definition
  // keeps; the other file's format does not matter. A kept repeat of a GBK or
  // UTF-8 input goes through the wave-wise read, one of UTF-16 through the
  // text held whole.
  for (const SamplePair& sample : SamplePairs()) {
    for (const auto& [input_name, input_format] : kFourFormats) {
      for (const auto& [other_name, other_format] : kFourFormats) {
        for (const CompareMode mode : {CompareMode::kSubtract, CompareMode::kIntersect}) {
          for (const bool keep_duplicates : {false, true}) {
            for (const KeyRule& rule : test::EveryKeyRule()) {
              SCOPED_TRACE(std::string(sample.name) + ": " + input_name + " against " + other_name +
                           ", " + ModeName(mode, keep_duplicates) + ", " + test::RuleName(rule));
              CompareRun run(FileOf(sample.input, input_format), FileOf(sample.other, other_format),
                             test::Compare("other.txt", mode, keep_duplicates, rule));
              ASSERT_EQ(run.Run(), RunOutcome::kDone);
              EXPECT_TRUE(run.observer.messages.empty());
              const Lines kept =
                  test::PlainCompare(sample.input, sample.other, mode, keep_duplicates, rule, true);
              EXPECT_EQ(run.Output(), FileOf(kept, input_format));
              // Each file's format, shown with its path.
              EXPECT_EQ(run.observer.shown_formats,
                        (std::vector<TextFormat>{input_format, other_format}));
              EXPECT_EQ(run.observer.shown_paths,
                        (std::vector<std::string>{run.request.input_path, run.request.other_path}));
              ASSERT_TRUE(run.observer.summary.has_value());
              EXPECT_EQ(run.observer.summary->lines_read, 6);
              EXPECT_EQ(run.observer.summary->other_lines_read, 6);
              EXPECT_EQ(run.observer.summary->lines_written,
                        static_cast<std::int64_t>(kept.size()));
            }
          }
        }
      }
    }
  }
}

TEST(CompareTest, EdgesOfTheTwoFiles) {
  // Each case: the input and the other file (bytes), the mode, and what the
  // output then holds.
  struct Case {
    const char* name;
    std::string input;
    std::string other;
    CompareMode mode;
    bool keep_duplicates;
    std::string output;
  };
  const std::string list = "b\r\na\r\nb\r\nc";
  const std::string marked =
      "\xEF\xBB\xBF"
      "一\r\n二\r\n一\r\n";
  const Case cases[] = {
      {"empty other file, subtract", list, "", CompareMode::kSubtract, false, "b\r\na\r\nc\r\n"},
      {"empty other file, subtract keeping repeats", list, "", CompareMode::kSubtract, true,
       "b\r\na\r\nb\r\nc\r\n"},
      {"empty other file, intersect", list, "", CompareMode::kIntersect, false, ""},
      {"the input as the other file, subtract", list, list, CompareMode::kSubtract, true, ""},
      {"the input as the other file, intersect", list, list, CompareMode::kIntersect, false,
       "b\r\na\r\nc\r\n"},
      {"an empty result holds the input's mark", marked, "一\n二\n", CompareMode::kSubtract, false,
       "\xEF\xBB\xBF"},
      {"... also when the repeats stay", marked, "一\n二\n", CompareMode::kSubtract, true,
       "\xEF\xBB\xBF"},
      {"an empty line is a line", "\r\nx\r\n\r\n", "\r\n", CompareMode::kIntersect, true,
       "\r\n\r\n"},
      {"CR LF lines against LF lines", "x\r\ny\r\nz\r\n", "y\nz", CompareMode::kSubtract, false,
       "x\r\n"},
      {"a mark is no part of the other file's first line", "x\r\ny\r\n", "\xEF\xBB\xBFx\r\n",
       CompareMode::kIntersect, false, "x\r\n"},
      // UTF-8 that converts to GBK only line by line: the euro sign is GBK
      // 0x80, which pairs with the byte after it; a line GBK cannot hold
      // equals no line of a GBK input.
      {"lines the other encoding holds one by one", "x\x80y\r\nabc\r\n?\r\n",
       "x\xE2\x82\xACy\n\xF0\x9F\x98\x80\nabc\n", CompareMode::kSubtract, false, "?\r\n"},
      {"a GBK input's last line ending in a lead byte", "x\xB0", "x\xB0\r\n\r\n",
       CompareMode::kSubtract, true, "x\xB0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun run(c.input, c.other, test::Compare("other.txt", c.mode, c.keep_duplicates));
    ASSERT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_TRUE(run.observer.messages.empty());
    EXPECT_EQ(run.Output(), c.output);
  }
}

TEST(CompareTest, AnOtherFileThatCannotBeReadStopsTheRun) {
  // The run tells the other file's path, and the old output stays.
  for (const bool keep_duplicates : {false, true}) {
    for (const char* other : {"missing.txt", "folder"}) {
      SCOPED_TRACE(std::string(other) + (keep_duplicates ? ", repeats kept" : ""));
      CompareRun run("a\r\nb\r\n", "",
                     test::Compare(other, CompareMode::kSubtract, keep_duplicates));
      std::filesystem::create_directory(run.Path("folder"));
      test::WriteFile(run.Path("out.txt"), "old\r\n");
      EXPECT_EQ(run.Run(), RunOutcome::kStopped);
      EXPECT_EQ(run.observer.messages,
                std::vector<std::string>{std::string(texts::kCannotRead) + run.Path(other)});
      EXPECT_EQ(run.Output(), "old\r\n");
      EXPECT_EQ(run.observer.status, texts::kFailedStatus);
    }
  }
}

TEST(CompareTest, AnInputWithoutLinesEndsAsDedupDoes) {
  // No output, no message, whatever the other file is.
  for (const std::string& input : {std::string(), std::string("\xEF\xBB\xBF")}) {
    for (const bool keep_duplicates : {false, true}) {
      CompareRun run(input, "x\r\n",
                     test::Compare("missing.txt", CompareMode::kSubtract, keep_duplicates));
      EXPECT_EQ(run.Run(), RunOutcome::kNoLines);
      EXPECT_FALSE(test::Exists(run.Path("out.txt")));
      EXPECT_TRUE(run.observer.messages.empty());
      EXPECT_EQ(run.observer.status, texts::kNoLinesStatus);
    }
  }
}

TEST(CompareTest, TheOtherFileMustBeNamed) {
  FolderRun run(Operation::kCompare);
  run.Input("a\r\n");
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kNeedOtherPath)});
  EXPECT_EQ(run.observer.dialogs, 0);
}

// Many lines of every kind: repeats, lines the other file holds in another
// case or with blanks, GBK pairs with a CR, lines longer than the blocks, and
// a last line without its line end.
std::pair<std::string, std::string> LongFiles(const TextFormat& format, std::mt19937& rng) {
  const std::string end(LineBreakOf(format.line_end));
  const bool gbk = format.encoding == Encoding::kGbk;
  // In GBK a line end may stand inside a character: "\xB0\n" is one, and
  // "\xB0\r\n\xB0" pairs its last byte with whatever follows.
  const std::vector<std::string> pieces =
      gbk ? std::vector<std::string>{"a",
                                     "B",
                                     " ",
                                     "\xA1\xA1",
                                     "\xB0\r",
                                     "\xB0\n",
                                     "\xB0\r\n\xB0",
                                     "\xD6\xD0",
                                     "7"}
          : std::vector<std::string>{"a", "B", " ", "\xE3\x80\x80", "\xE4\xB8\xAD", "\r", "7"};
  std::vector<std::string> distinct;
  for (int i = 0; i < 3000; ++i) {
    std::string line = std::to_string(i % 1000);
    for (int k = static_cast<int>(rng() % 6); k > 0; --k) line += pieces[rng() % pieces.size()];
    if (i % 500 == 0) line += std::string(300, 'x');  // longer than a block
    distinct.push_back(line);
  }
  std::string input, other;
  for (int i = 0; i < 6000; ++i) input += distinct[rng() % distinct.size()] + end;
  input += distinct[1];
  for (int i = 0; i < 800; ++i) other += distinct[rng() % distinct.size()] + end;
  return {input, other};
}

std::vector<std::string> LinesIn(const std::string& text, const TextFormat& format) {
  return naive::SplitText(
      text, LineBreakOf(format.line_end),
      format.encoding == Encoding::kUtf8 ? naive::Rule::kUtf8 : naive::Rule::kGbk);
}

TEST(CompareTest, LongInputsReadAWaveAtATimeOnSeveralThreads) {
  // Blocks of 64 bytes, so that lines cross blocks and waves; forced formats,
  // so that both texts are taken as the bytes they are.
  for (const TextFormat& format : {kGbkCrLf, TextFormat{Encoding::kGbk, false, LineEnd::kLf},
                                   TextFormat{Encoding::kUtf8, false, LineEnd::kLf}}) {
    std::mt19937 rng(3);
    const auto [input, other] = LongFiles(format, rng);
    const std::vector<std::string> input_lines = LinesIn(input, format);
    const std::vector<std::string> other_lines = LinesIn(other, format);
    for (const CompareMode mode : {CompareMode::kSubtract, CompareMode::kIntersect}) {
      for (const bool keep_duplicates : {false, true}) {
        for (const KeyRule& rule : test::EveryKeyRule()) {
          std::string expected;
          for (const std::string& line :
               test::PlainCompare(input_lines, other_lines, mode, keep_duplicates, rule,
                                  format.encoding == Encoding::kUtf8)) {
            expected += line + std::string(LineBreakOf(format.line_end));
          }
          for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + ModeName(mode, keep_duplicates) +
                         ", " + test::RuleName(rule));
            CompareRun run(input, other, test::Compare("other.txt", mode, keep_duplicates, rule));
            run.request.format = {format.encoding, format.line_end};
            run.request.tuning.compare_block_bytes = 64;
            run.request.tuning.compare_threads = threads;
            ASSERT_EQ(run.Run(), RunOutcome::kDone);
            EXPECT_TRUE(run.Output() == expected);
            EXPECT_EQ(run.observer.summary->lines_read,
                      static_cast<std::int64_t>(input_lines.size()));
          }
        }
      }
    }
  }
}

TEST(CompareTest, AnInputWhoseFirstBlockShowsAnotherFormatIsComparedInItsOwn) {
  // The first megabyte is ASCII (GBK, as far as it shows), the file UTF-8:
  // read a wave at a time, the run starts over in UTF-8, and the other file's
  // Chinese line (GBK) is taken into UTF-8 to match.
  std::string input;
  std::string expected;
  for (int i = 0; input.size() < (std::size_t{1} << 20) + 1000; ++i) {
    const std::string line = "line " + std::to_string(i % 50) + "\n";
    input += line;
    if (i % 50 == 7) expected += line;
  }
  input += "苹果\n香蕉\n苹果\n";
  expected += "苹果\n苹果\n";
  CompareRun run(input, Utf8ToGbk("苹果\r\nline 7\r\n").value(),
                 test::Compare("other.txt", CompareMode::kIntersect, true));
  ASSERT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_TRUE(run.Output() == expected);
  // The input's format as its first block shows it, the other file's, then
  // the input's own and the other file's again, taken into UTF-8 this time.
  EXPECT_EQ(run.observer.shown_formats,
            (std::vector<TextFormat>{
                {Encoding::kGbk, false, LineEnd::kLf}, kGbkCrLf, kUtf8Lf, kGbkCrLf}));
}

}  // namespace
}  // namespace mirelant::ops
