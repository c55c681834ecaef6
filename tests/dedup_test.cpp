// Remove duplicate lines: the hashed set must give exactly the first-to-last scan,
// on one thread or several; every keep mode, the counts and the comparison keys
// exactly what their plain definitions give, in every text format.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "collected.h"
#include "folder_run.h"
#include "format_files.h"
#include "list_reference.h"
#include "mirelant/ops/dedup.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"

namespace mirelant::ops {
namespace {

using test::FileOf;
using test::Lines;
using test::Typed;

std::string DedupOn(unsigned threads, const std::string& text, std::size_t limit,
                    const TextFormat& format, const DedupRule& rule = {}) {
  return test::Collected([&](const ByteSink& write) {
    return RemoveDuplicateLines(text, limit, threads, write, nullptr, format, nullptr, rule);
  });
}

// The output on one thread, checked to be the same on two and three.
std::string Dedup(const std::string& text, std::size_t limit = 100000000,
                  const TextFormat& format = {}, const DedupRule& rule = {}) {
  const std::string out = DedupOn(1, text, limit, format, rule);
  for (unsigned threads : {2u, 3u}) {
    EXPECT_EQ(DedupOn(threads, text, limit, format, rule), out) << threads << " threads";
  }
  return out;
}

constexpr KeepMode kEveryKeepMode[] = {KeepMode::kFirst, KeepMode::kLast, KeepMode::kRepeated,
                                       KeepMode::kSingle};

std::string KeepName(KeepMode keep) {
  switch (keep) {
    case KeepMode::kFirst:
      return "first";
    case KeepMode::kLast:
      return "last";
    case KeepMode::kRepeated:
      return "repeated";
    case KeepMode::kSingle:
      return "single";
  }
  return "?";
}

std::string RuleName(const DedupRule& rule) {
  return "--keep " + KeepName(rule.keep) + (rule.count ? ", --count, " : ", ") +
         test::RuleName(rule.key);
}

// Every keep mode, with and without counts, under every comparison rule.
std::vector<DedupRule> EveryDedupRule() {
  std::vector<DedupRule> rules;
  for (const KeepMode keep : kEveryKeepMode) {
    for (const bool count : {false, true}) {
      for (const KeyRule& key : test::EveryKeyRule()) rules.push_back({keep, count, key});
    }
  }
  return rules;
}

// What the plain reference keeps of a working text in format, joined with
// the format's line end.
std::string PlainOutput(const std::string& text, const TextFormat& format, const DedupRule& rule) {
  const LineList split = SplitLines(text, format);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < split.size(); ++i) lines.emplace_back(split[i]);
  std::string out;
  for (const std::string& line : test::PlainDedup(lines, rule.keep, rule.count, rule.key,
                                                  format.encoding == Encoding::kUtf8)) {
    out += line + std::string(LineBreakOf(format.line_end));
  }
  return out;
}

// The first occurrence of every line as the lines of format cut them, each
// with the format's line end.
std::string PlainScan(const std::string& text, const TextFormat& format,
                      std::size_t limit = SIZE_MAX) {
  std::unordered_set<std::string> seen;
  std::string expected;
  const LineList lines = SplitLines(text, format);
  for (std::size_t i = 0; i < lines.size() && seen.size() < limit; ++i) {
    if (seen.insert(std::string(lines[i])).second) {
      expected += std::string(lines[i]) + std::string(LineBreakOf(format.line_end));
    }
  }
  return expected;
}

TEST(RemoveDuplicateLinesTest, Table) {
  struct Case {
    std::string input, output;
  };
  const Case cases[] = {
      {"b\r\na\r\nb", "b\r\na\r\n"},
      {"A\r\na\r\n", "A\r\na\r\n"},
      {"x\r\nx \r\nx", "x\r\nx \r\n"},
      {"a\r\n\r\nb\r\n\r\n", "a\r\n\r\nb\r\n"},
      {"\r\n", "\r\n"},
      {"c\r\nb\r\na", "c\r\nb\r\na\r\n"},
      {"\xA3\xC1\r\nA\r\n\xA3\xC1", "\xA3\xC1\r\nA\r\n"},  // full-width and ASCII A differ
      {"ab\r\nab\r\na\r\nb", "ab\r\na\r\nb\r\n"},
      {"ab\r\na", "ab\r\na\r\n"},
      {"\xB0\r\nx\r\n\xB0", "\xB0\r\nx\r\n\xB0\r\n"},  // CR LF inside a character
      {"x", "x\r\n"},
      {"x\r\nx", "x\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Dedup(c.input), c.output) << testing::PrintToString(c.input);
}

TEST(RemoveDuplicateLinesTest, StopsAtTheLineLimit) {
  EXPECT_EQ(Dedup("a\r\nb\r\na\r\nc\r\nd", 2), "a\r\nb\r\n");
  EXPECT_EQ(Dedup("a\r\nb\r\na\r\nc\r\nd", 0), "");
}

TEST(RemoveDuplicateLinesTest, StopsWhenTheOutputFails) {
  int calls = 0;
  EXPECT_FALSE(RemoveDuplicateLines("a\r\nb\r\nb\r\nc\r\n", 100, 2, test::RefusingSink(calls)));
  EXPECT_EQ(calls, 1);
}

TEST(RemoveDuplicateLinesTest, MatchesAPlainScanOnManyLines) {
  // Enough distinct lines to make the table grow several times, lengths across
  // the hash's size classes, and many repeats.
  // GBK pairs that hold CR or LF bytes, and no CR LF at the end, as well.
  std::mt19937 rng(7);
  std::string text;
  for (int i = 0; i < 300000; ++i) {
    const int id = static_cast<int>(rng() % 120000);
    text += std::string(id % 37, 'k') + std::to_string(id) + (id % 5 == 0 ? "\xB0\r" : "") + "\r\n";
  }
  text += "\xB0";
  EXPECT_EQ(Dedup(text), PlainScan(text, {}));
}

TEST(RemoveDuplicateLinesTest, MatchesAPlainScanInEveryWorkingFormat) {
  // Lines from empty to well past a 64-byte block, so that line ends fall
  // anywhere in a block and lines cross blocks; line-end bytes inside GBK
  // pairs, a CR alone inside LF lines, and a last line without its line end
  // that repeats an earlier line's start.
  struct Case {
    const char* name;
    TextFormat format;
    std::string wide;  // a character of the encoding
  };
  const Case cases[] = {
      {"GBK CR LF", {Encoding::kGbk, false, LineEnd::kCrLf}, "\xB0\r"},
      {"GBK LF", {Encoding::kGbk, false, LineEnd::kLf}, "\xB0\n"},
      {"UTF-8 CR LF", {Encoding::kUtf8, false, LineEnd::kCrLf}, "\xE4\xB8\xAD"},
      {"UTF-8 LF", {Encoding::kUtf8, false, LineEnd::kLf}, "\xE4\xB8\xAD\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string end(LineBreakOf(c.format.line_end));
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 20000; ++i) {
      const int id = static_cast<int>(rng() % 8000);
      for (int k = 0; k < id % 53; ++k) text += c.wide;
      text += std::to_string(id) + end;
    }
    text += c.wide + "1";
    EXPECT_EQ(Dedup(text, 100000000, c.format), PlainScan(text, c.format));
    EXPECT_EQ(Dedup(text, 7, c.format), PlainScan(text, c.format, 7));
  }
}

TEST(RemoveDuplicateLinesTest, EveryModeMatchesThePlainReferenceInEveryWorkingFormat) {
  // Lines that differ only in the case of Latin and full-width letters, in
  // blanks at their ends (space, tab, the ideographic space) or inside, GBK
  // characters whose second byte is an ASCII letter or a blank, lines that
  // occur once, twice and many times, and a last line without its line end.
  struct Case {
    const char* name;
    TextFormat format;
    std::vector<std::string> pieces;  // in the encoding
  };
  const Case cases[] = {
      {"GBK CR LF",
       {Encoding::kGbk, false, LineEnd::kCrLf},
       {"a", "A", " ", "\t", "\xA1\xA1", "\xA3\xC1", "\xA3\xE1", "\x81\x41", "\x81\x61", "\xB0\x20",
        "\xB0\r", "z", "\xD6\xD0"}},
      {"GBK LF",
       {Encoding::kGbk, false, LineEnd::kLf},
       {"a", "A", " ", "\t", "\xA1\xA1", "\xA3\xC1", "\xA3\xE1", "\x81\x41", "\x81\x61", "\xB0\n",
        "\xB0\x09", "Z"}},
      {"UTF-8 CR LF",
       {Encoding::kUtf8, false, LineEnd::kCrLf},
       // A byte 10xxxxxx standing alone joins the character before it.
       {"a", "A", " ", "\t", "\xE3\x80\x80", "\xEF\xBC\xA1", "\xEF\xBD\x81", "\xE4\xB8\xAD", "z",
        "\x80"}},
      {"UTF-8 LF",
       {Encoding::kUtf8, false, LineEnd::kLf},
       {"a", "A", " ", "\t", "\xE3\x80\x80", "\xEF\xBC\xBA", "\xEF\xBD\x9A", "\r", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string end(LineBreakOf(c.format.line_end));
    std::mt19937 rng(5);
    // Few distinct lines, so that groups of every size occur.
    std::vector<std::string> distinct;
    for (int i = 0; i < 60; ++i) {
      std::string line;
      for (int k = static_cast<int>(rng() % 5); k > 0; --k)
        line += c.pieces[rng() % c.pieces.size()];
      distinct.push_back(line);
    }
    std::string text;
    for (int i = 0; i < 400; ++i) text += distinct[rng() % distinct.size()] + end;
    text += distinct[7];  // no line end
    for (const DedupRule& rule : EveryDedupRule()) {
      SCOPED_TRACE(RuleName(rule));
      EXPECT_EQ(Dedup(text, 100000000, c.format, rule), PlainOutput(text, c.format, rule));
    }
  }
}

TEST(RemoveDuplicateLinesTest, ModesAndOptionsTable) {
  // GBK with CR LF; each case one rule.
  struct Case {
    const char* name;
    DedupRule rule;
    std::string input, output;
  };
  const DedupRule last{KeepMode::kLast, false, {}};
  const DedupRule repeated{KeepMode::kRepeated, false, {}};
  const DedupRule single{KeepMode::kSingle, false, {}};
  const DedupRule counted{KeepMode::kFirst, true, {}};
  const DedupRule ignore_case{KeepMode::kFirst, false, {true, false}};
  const DedupRule trim{KeepMode::kFirst, false, {false, true}};
  const Case cases[] = {
      {"last occurrences, in their order", last, "b\r\na\r\nb\r\nc\r\na", "b\r\nc\r\na\r\n"},
      {"repeated lines once, where first seen", repeated, "b\r\na\r\nb\r\nc\r\nb", "b\r\n"},
      {"single lines only", single, "b\r\na\r\nb\r\nc", "a\r\nc\r\n"},
      {"no single line", single, "x\r\nx", ""},
      {"counts after a tab", counted, "b\r\na\r\nb\r\nb", "b\t3\r\na\t1\r\n"},
      {"the kept line's own bytes", ignore_case, "Ab\r\naB\r\nAB", "Ab\r\n"},
      {"full-width letters fold among themselves", ignore_case, "\xA3\xC1\r\n\xA3\xE1\r\nA\r\na",
       "\xA3\xC1\r\nA\r\n"},
      {"a GBK second byte is no letter", ignore_case, "\x81\x41\r\n\x81\x61\r\nA\x81\x41",
       "\x81\x41\r\n\x81\x61\r\nA\x81\x41\r\n"},
      {"the ideographic space at either end", trim, "\xA1\xA1x\xA1\xA1\r\n x\t\r\nx\r\nx y\r\nx  y",
       "\xA1\xA1x\xA1\xA1\r\nx y\r\nx  y\r\n"},
      {"a GBK second byte is no blank", trim, "\xB0\x20\r\n\xB0", "\xB0\x20\r\n\xB0\r\n"},
      {"a blank line equals an empty one", trim, "\r\n \t\r\n\xA1\xA1", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dedup(c.input, 100000000, {}, c.rule), c.output);
  }
}

TEST(RemoveDuplicateLinesTest, Utf8CharactersAreWholeBeforeTheyFold) {
  // UTF-8 with LF, both options: a letter that a stray 10xxxxxx byte follows
  // is one character with it, no letter, and stays as it is.
  const TextFormat utf8{Encoding::kUtf8, false, LineEnd::kLf};
  const DedupRule rule{KeepMode::kFirst, true, {true, true}};
  struct Case {
    std::string input, output;
  };
  const Case cases[] = {
      {"A\x80 \nA\x80\na\x80\n", "A\x80 \t2\na\x80\t1\n"},
      {" xyzwvutsA\x80\nxyzwvutsA\x80\n", " xyzwvutsA\x80\t2\n"},
      {"ABC \nabc\n\tAbC\n", "ABC \t3\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dedup(c.input, 100000000, utf8, rule), c.output) << testing::PrintToString(c.input);
  }
}

// The six-line samples of the tests of every format, with variants that only
// the comparison rules tell apart.
const std::vector<Lines>& SixLineSamples() {
  static const std::vector<Lines> samples = {
      {"张三=甲", "张三=甲", "李四=乙", "王五", "中文测试行", "中文测试行"},
      {"Apple", "苹果", "apple", "ＡＰＰＬＥ", "苹果", "ａｐｐｌｅ"},
      {" 苹果", "苹果\t", "　苹果　", "苹果", "x y", "x  y"},
      // GBK 81 41, 81 61, 81 5A and 81 7A: their second bytes are A, a, Z and z.
      {Typed("\x81\x41"), Typed("\x81\x61"), "A" + Typed("\x81\x41"), "a" + Typed("\x81\x41"),
       Typed("\x81\x5A"), Typed("\x81\x7A")},
      {"", " ", "　", "\t", "a", ""},
  };
  return samples;
}

// The four formats the tables of cases run in.
const std::vector<std::pair<const char*, TextFormat>>& FourFormats() {
  static const std::vector<std::pair<const char*, TextFormat>> formats = {
      {"GBK CR LF", {Encoding::kGbk, false, LineEnd::kCrLf}},
      {"UTF-8 LF", {Encoding::kUtf8, false, LineEnd::kLf}},
      {"UTF-8 with mark", {Encoding::kUtf8, true, LineEnd::kCrLf}},
      {"UTF-16 LE", {Encoding::kUtf16Le, true, LineEnd::kCrLf}},
  };
  return formats;
}

TEST(DedupRunTest, EveryModeAndOptionOnTheSixLineSamplesInEveryFormat) {
  // Runs from a request on files; the output is in the input's format and
  // holds what the plain reference keeps of the sample's text.
  for (const auto& [format_name, format] : FourFormats()) {
    for (const Lines& sample : SixLineSamples()) {
      for (const DedupRule& rule : EveryDedupRule()) {
        SCOPED_TRACE(std::string(format_name) + ", " + RuleName(rule) + ", " + sample.front());
        test::FolderRun run(Operation::kRemoveDuplicates);
        run.Input(FileOf(sample, format));
        run.request.keep = rule.keep;
        run.request.count_lines = rule.count;
        run.request.key_rule = rule.key;
        ASSERT_EQ(run.Run(), RunOutcome::kDone);
        EXPECT_TRUE(run.observer.messages.empty());
        EXPECT_EQ(run.Output(),
                  FileOf(test::PlainDedup(sample, rule.keep, rule.count, rule.key, true), format));
      }
    }
  }
}

}  // namespace
}  // namespace mirelant::ops
