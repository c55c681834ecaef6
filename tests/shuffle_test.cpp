// Shuffle: the windowed pick order must equal the plain pick-and-remove list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collected.h"
#include "mirelant/ops/shuffle.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/random.h"

namespace mirelant::ops {
namespace {

// The list the order is defined by: pick position k among the lines left and
// close up the gap.
std::vector<std::uint32_t> PlainPickOrder(std::size_t count, std::size_t limit) {
  std::vector<std::uint32_t> left(count);
  for (std::size_t i = 0; i < count; ++i) left[i] = static_cast<std::uint32_t>(i);
  std::vector<std::uint32_t> order;
  while (!left.empty() && order.size() < limit) {
    const auto k = static_cast<std::size_t>(RandomInt(1, static_cast<std::int32_t>(left.size())));
    order.push_back(left[k - 1]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(k - 1));
  }
  return order;
}

TEST(ShuffleTest, FourLinesFromStateZero) {
  const std::string text = "a\r\nb\r\nc\r\nd";
  const LineList lines = SplitLines(text);
  SetRandomState(0);
  std::string out;
  for (std::uint32_t i : PickOrder(lines.size(), 100)) out += std::string(lines[i]) + ",";
  EXPECT_EQ(out, "c,a,b,d,");
}

TEST(ShuffleTest, WindowedOrderEqualsPlainOrder) {
  // Sizes below, at and well above the 32768-line window, so that lines enter the
  // window and its slots are compacted many times; also a cut by the line limit.
  struct Case {
    std::size_t count, limit;
    std::uint32_t state;
  };
  const Case cases[] = {{1, 10, 0},         {5, 10, 3},        {32768, 40000, 9},
                        {32769, 40000, 11}, {80000, 90000, 5}, {70000, 50000, 8}};
  for (const Case& c : cases) {
    SetRandomState(c.state);
    const std::vector<std::uint32_t> expected = PlainPickOrder(c.count, c.limit);
    SetRandomState(c.state);
    EXPECT_EQ(PickOrder(c.count, c.limit), expected) << c.count << " lines";
  }
}

std::string ShuffledOn(unsigned threads, const std::string& text, std::size_t limit,
                       std::uint32_t state, const TextFormat& format) {
  SetRandomState(state);
  return test::Collected([&](const ByteSink& write) {
    return WriteShuffledLines(text, limit, threads, write, nullptr, format);
  });
}

TEST(ShuffleTest, WritesTheLinesInPickOrderOnAnyNumberOfThreads) {
  // Inputs below one stretch of picks and across several, lines with CR and LF
  // inside GBK characters (which the cuts between threads must not split), a
  // last line without CR LF, repeats and empty lines, and cuts by the limit.
  // The same in the other working formats: LF inside GBK characters, UTF-8
  // characters of three bytes and a CR alone inside LF lines.
  std::string many;
  std::string many_gbk_lf;
  std::string many_utf8_lf;
  for (int i = 0; i < 150000; ++i) {
    const std::string id = std::to_string(i % 9000);
    const std::string x = i % 11 == 0 ? "" : "x";
    many += id + (i % 7 == 0 ? "\xB0\r\xB1\n" : "") + x + "\r\n";
    many_gbk_lf += id + (i % 7 == 0 ? "\xB0\n\xB1\r" : "") + x + "\n";
    many_utf8_lf += id + (i % 7 == 0 ? "\xE4\xB8\xAD\r" : "") + x + "\n";
  }
  constexpr TextFormat kGbkLf{Encoding::kGbk, false, LineEnd::kLf};
  constexpr TextFormat kUtf8Lf{Encoding::kUtf8, false, LineEnd::kLf};
  struct Case {
    std::string text;
    std::size_t limit;
    TextFormat format = {};
  };
  const Case cases[] = {{"a\r\na\r\n\r\n", 100},
                        {"x", 100},
                        {"a\r\nb\r\nc", 2},
                        {"a\r\nb\r\nc", 0},
                        {many, 1000000},
                        {many + "\xB0", 100000},
                        {many, 70000},
                        {"a\nb\nc", 100, kUtf8Lf},
                        {many_gbk_lf + "\xB0", 1000000, kGbkLf},
                        {many_utf8_lf + "\xE4\xB8", 1000000, kUtf8Lf},
                        {many_utf8_lf, 70000, kUtf8Lf},
                        {many_utf8_lf, 1000000, {Encoding::kUtf8, false, LineEnd::kCrLf}}};
  for (const Case& c : cases) {
    SetRandomState(5);
    const LineList lines = SplitLines(c.text, c.format);
    std::string expected;
    for (std::uint32_t i : PickOrder(lines.size(), c.limit)) {
      expected += std::string(lines[i]) + std::string(LineBreakOf(c.format.line_end));
    }
    for (unsigned threads : {1u, 2u, 3u}) {
      EXPECT_EQ(ShuffledOn(threads, c.text, c.limit, 5, c.format), expected)
          << c.text.size() << " bytes, " << threads << " threads";
    }
  }
}

TEST(ShuffleTest, StopsWhenTheOutputFails) {
  int calls = 0;
  EXPECT_FALSE(WriteShuffledLines("a\r\nb\r\n", 100, 2, test::RefusingSink(calls)));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace mirelant::ops
