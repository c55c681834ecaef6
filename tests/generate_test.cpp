// Generate from a pattern: placeholder shapes and fill order with a fixed seed,
// trimming, the count checks, and a rule edited during a run.
#include "mirelant/ops/generate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_run.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/random.h"
#include "mirelant/text/text.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

using test::Exists;
using test::FolderRun;

constexpr std::uint32_t kTick = 1000;

// A generate run in a fresh folder, seeded with kTick, of the rule (GBK,
// typed as its UTF-8) and the count as its box holds them (typed): the
// request's count is the number the text starts with, as the window reads it
// on the click, and the run reads the text itself.
struct GenerateRun : FolderRun {
  GenerateRun(const std::string& rule, const std::string& count) : FolderRun(Operation::kGenerate) {
    request.generate_rule = test::Typed(rule);
    request.generate_count = TextToInt(count);
    request.seed = kTick;
    Live().Edit(Field::kGenerateCount, count);
  }

  // Runs it; the output's lines.
  std::vector<std::string> Lines() {
    EXPECT_EQ(Run(), RunOutcome::kDone);
    const std::string out = Output();
    EXPECT_TRUE(out.empty() || out.ends_with("\r\n"));
    const LineList lines = SplitLines(out);
    std::vector<std::string> result;
    for (std::size_t i = 0; i < lines.size(); ++i) result.emplace_back(lines[i]);
    return result;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsChineseByte(char c) {
  return static_cast<unsigned char>(c) >= 0xB0 && static_cast<unsigned char>(c) <= 0xDA;
}

TEST(GenerateTest, PlaceholderShapes) {
  {
    GenerateRun run("135535%%%%%", "3");
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
      ASSERT_EQ(line.size(), 11u);
      EXPECT_EQ(line.substr(0, 6), "135535");
      EXPECT_TRUE(std::all_of(line.begin() + 6, line.end(), IsDigit)) << line;
    }
    EXPECT_EQ(run.observer.status.rfind(texts::kGeneratedIn, 0), 0u) << run.observer.status;
  }
  {
    GenerateRun run("%#*", "20");
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 20u);
    for (const std::string& line : lines) {
      ASSERT_EQ(line.size(), 4u);
      EXPECT_TRUE(IsDigit(line[0]) && IsLetter(line[1]) && IsChineseByte(line[2]) &&
                  IsChineseByte(line[3]))
          << testing::PrintToString(line);
    }
  }
}

TEST(GenerateTest, DigitsFirstThenLettersEachWithItsOwnSeed) {
  // The run seeds once at its start; digits continue from there, and every
  // letter and Chinese character reseeds. "#%" fills the digit first.
  char digit = 0;
  Text letter, chinese;
  {
    ScopedThreadTick tick(kTick);
    SetSeedOffset(0);
    SeedRandom();
    digit = static_cast<char>('0' + RandomInt(0, 9));
    letter = RandomLetter();
    chinese = RandomChineseCharacter();
  }
  GenerateRun run("*#%", "1");
  EXPECT_EQ(run.Lines(), std::vector<std::string>{chinese + letter + digit});
  // The next run seeds again, from where the offset moved on: a rule of digits
  // alone differs from run to run.
  GenerateRun first("%%%%%%%%", "1");
  const std::vector<std::string> a = first.Lines();
  // The same tick, the offset not reset.
  EXPECT_EQ(RunOperation(first.request, first.observer), RunOutcome::kDone);
  EXPECT_NE(first.Output(), a[0] + "\r\n");
}

TEST(GenerateTest, RuleIsTrimmedOfBlanksOnly) {
  struct Case {
    std::string rule, line;
  };
  const Case cases[] = {
      {"  ab  ", "ab"},
      {" a b ", "a b"},
      {"\xA1\xA1x\xA1\xA1", "x"},
      {"\tx \t", "\tx \t"},
      {"   ", ""},
      {"", ""},
      // The full-width space after a character whose second byte is 0xA1.
      {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
  };
  for (const Case& c : cases) {
    GenerateRun run(c.rule, "3");
    run.Lines();
    EXPECT_EQ(run.Output(), c.line + "\r\n" + c.line + "\r\n" + c.line + "\r\n")
        << testing::PrintToString(c.rule);
  }
  GenerateRun run("  x%  ", "2");
  for (const std::string& line : run.Lines()) {
    EXPECT_TRUE(line.size() == 2 && line[0] == 'x' && IsDigit(line[1])) << line;
  }
}

TEST(GenerateTest, RuleThatIsNoTextIsRefused) {
  // Bytes that are no UTF-8, as GBK bytes given where typed text belongs: a
  // lone lead byte, or a placeholder byte after a lead byte. No GBK text is
  // made of them; the run says so and writes nothing.
  for (const char* rule : {"\xB0\xA1\xA1", "x\xA1", "\xB0%\xB0#"}) {
    FolderRun run(Operation::kGenerate);
    test::Generate(rule, 3)(run.request);
    EXPECT_EQ(run.Run(), RunOutcome::kStopped) << testing::PrintToString(rule);
    EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kNotGbk)});
    EXPECT_FALSE(Exists(run.Path("out.txt")));
  }
}

TEST(GenerateTest, CountBelowOneIsRefused) {
  for (const char* count : {"", "0", "-1", "abc"}) {
    GenerateRun run("%", count);
    EXPECT_EQ(run.Run(), std::nullopt) << count;
    EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kNeedCount)});
    EXPECT_EQ(run.observer.dialogs, 0);
  }
  // No input path is needed; a count that drops below 1 after the click is
  // refused when the run reads it, after the dialog, and nothing is written.
  GenerateRun run("%", "2");
  run.Live().Edit(Field::kGenerateCount, "0");
  EXPECT_EQ(run.Run(), RunOutcome::kStopped);
  EXPECT_EQ(run.observer.dialogs, 1);
  test::ExpectStoppedBeforeWork(run, texts::kNeedCount);
}

TEST(GenerateTest, RuleWithALineBreakIsRefused) {
  // At the start of the run, and when an edit brings one in during the run
  // (the rule is read once at the start, then before every line): either way
  // nothing is written.
  for (const char* rule : {"a\r\nb", "a\nb", "a\r", "\n"}) {
    for (const bool mid_run : {false, true}) {
      GenerateRun run(mid_run ? "a" : rule, "4");
      int asked = 0;
      const std::string edit = rule;
      run.Live().on_read = [&](test::ScriptedForm& form, Field field) {
        if (mid_run && field == Field::kGenerateRule && ++asked == 3) {
          form.Edit(Field::kGenerateRule, edit);
        }
      };
      EXPECT_EQ(run.Run(), RunOutcome::kStopped) << mid_run;
      EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kRuleHasBreak)});
      EXPECT_FALSE(Exists(run.Path("out.txt")));
    }
  }
}

TEST(GenerateTest, RuleEditedDuringRunAppliesFromNextLine) {
  // The rule is read once at the start, then before every line: the edit
  // comes before the third line.
  GenerateRun run("a", "4");
  int asked = 0;
  run.Live().on_read = [&asked](test::ScriptedForm& form, Field field) {
    if (field == Field::kGenerateRule && ++asked == 4) form.Edit(Field::kGenerateRule, " b% ");
  };
  const std::vector<std::string> lines = run.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "a");
  for (int i : {2, 3})
    EXPECT_TRUE(lines[i].size() == 2 && lines[i][0] == 'b' && IsDigit(lines[i][1]));
}

}  // namespace
}  // namespace mirelant::ops
