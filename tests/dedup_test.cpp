// Remove duplicate lines: the hashed set must give exactly the first-to-last scan,
// on one thread or several.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "collected.h"
#include "mirelant/ops/dedup.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"

namespace mirelant::ops {
namespace {

std::string DedupOn(unsigned threads, const std::string& text, std::size_t limit,
                    const TextFormat& format) {
  return test::Collected([&](const ByteSink& write) {
    return RemoveDuplicateLines(text, limit, threads, write, nullptr, format);
  });
}

// The output on one thread, checked to be the same on two and three.
std::string Dedup(const std::string& text, std::size_t limit = 100000000,
                  const TextFormat& format = {}) {
  const std::string out = DedupOn(1, text, limit, format);
  for (unsigned threads : {2u, 3u}) {
    EXPECT_EQ(DedupOn(threads, text, limit, format), out) << threads << " threads";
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

}  // namespace
}  // namespace mirelant::ops
