// Shuffle: the windowed pick order must equal the plain pick-and-remove list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collected.h"
#include "mirelant/ops/shuffle.h"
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
                       std::uint32_t state) {
  SetRandomState(state);
  return test::Collected(
      [&](const ByteSink& write) { return WriteShuffledLines(text, limit, threads, write); });
}

TEST(ShuffleTest, WritesTheLinesInPickOrderOnAnyNumberOfThreads) {
  // Inputs below one stretch of picks and across several, lines with CR and LF
  // inside GBK characters (which the cuts between threads must not split), a
  // last line without CR LF, repeats and empty lines, and cuts by the limit.
  std::string many;
  for (int i = 0; i < 150000; ++i) {
    many += std::to_string(i % 9000) + (i % 7 == 0 ? "\xB0\r\xB1\n" : "") +
            (i % 11 == 0 ? "" : "x") + "\r\n";
  }
  struct Case {
    std::string text;
    std::size_t limit;
  };
  const Case cases[] = {{"a\r\na\r\n\r\n", 100},
                        {"x", 100},
                        {"a\r\nb\r\nc", 2},
                        {"a\r\nb\r\nc", 0},
                        {many, 1000000},
                        {many + "\xB0", 100000},
                        {many, 70000}};
  for (const Case& c : cases) {
    SetRandomState(5);
    const LineList lines = SplitLines(c.text);
    std::string expected;
    for (std::uint32_t i : PickOrder(lines.size(), c.limit)) {
      expected += std::string(lines[i]) + "\r\n";
    }
    for (unsigned threads : {1u, 2u, 3u}) {
      EXPECT_EQ(ShuffledOn(threads, c.text, c.limit, 5), expected)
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
