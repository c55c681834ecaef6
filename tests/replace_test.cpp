// Batch replace: the in-place replace routine against ReplaceText, rule shapes
// and order, the checks, and rules edited during a run.
#include "mirelant/ops/replace.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "folder_run.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/encoding.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/text.h"

namespace mirelant::ops {
namespace {

using test::Exists;
using test::FolderRun;
using test::Typed;

TEST(ReplaceAllInPlaceTest, Table) {
  struct Case {
    std::string text, target, replacement, result;
  };
  const Case cases[] = {
      {"aaa", "aa", "b", "ba"},
      {"xAAAAyAAAA", "AAAA", "BBBB", "xBBBByBBBB"},
      {"abcabc", "b", "", "acac"},
      {"ab", "b", "bb", "abb"},
      {"abc", "d", "x", "abc"},
      {"", "a", "x", ""},
      {"abc", "", "x", "abc"},
      {"\xB0"
       "aa",
       "a", "x",
       "\xB0"
       "ax"},
      {"\xB0|a|", "|", "", "\xB0|a"},
      {"a\xB0"
       "bb",
       "b", "c",
       "a\xB0"
       "bc"},
  };
  for (const Case& c : cases) {
    Text text = c.text;
    text.reserve(64);  // past the short-string buffer, so a copy would show in data()
    const char* before = text.data();
    const bool replaced = ReplaceAllInPlace(text, c.target, c.replacement);
    EXPECT_EQ(text, c.result) << testing::PrintToString(c.text) << " / " << c.target;
    EXPECT_EQ(replaced, c.result != c.text) << testing::PrintToString(c.text);
    if (c.replacement.size() <= c.target.size()) {
      EXPECT_EQ(text.data(), before);
    }
  }
}

TEST(ReplaceAllInPlaceTest, AgreesWithReplaceText) {
  // Every text of up to 6 characters over a, b and the lead byte 0xB0.
  const std::string alphabet = "ab\xB0";
  using Rules = std::vector<std::pair<std::string, std::string>>;
  const Rules rules = {{"a", ""},
                       {"a", "b"},
                       {"ab", "b"},
                       {"b", "aab"},
                       {"\xB0"
                        "a",
                        "a"},
                       {"aa", "a"}};
  std::vector<std::string> texts = {""};
  for (std::size_t n = 0; n < texts.size(); ++n) {
    if (texts[n].size() < 6) {
      for (char c : alphabet) texts.push_back(texts[n] + c);
    }
  }
  // Long texts: one occurrence at every offset across the 64-byte steps of the
  // fast scan, after a run of lead bytes of either parity, and near the end.
  for (std::size_t at = 0; at < 200; ++at) {
    for (std::size_t leads : {0, 1, 2}) {
      std::string text(200, 'x');
      text.replace(at, 0, std::string(leads, '\xB0') + "ab");
      texts.push_back(text);
    }
  }
  const Rules long_rules = {{"ab", ""}, {"ab", "cde"}, {"xab", "y"}};
  for (const std::string& original : texts) {
    for (const auto& [target, replacement] : original.size() > 6 ? long_rules : rules) {
      Text text = original;
      ReplaceAllInPlace(text, target, replacement);
      ASSERT_EQ(text, ReplaceText(original, target, replacement))
          << testing::PrintToString(original) << " / " << testing::PrintToString(target);
    }
  }
}

using RulePairs = std::vector<std::pair<std::string, std::string>>;

// Random texts over a small alphabet: lines, a lead byte and lone CRs and LFs.
class RandomTexts {
 public:
  explicit RandomTexts(unsigned seed) : rng_(seed) {}
  std::string Text(std::size_t max, std::string_view alphabet = "abcxy\xB0\r\n\r\n") {
    std::string t(rng_() % (max + 1), ' ');
    for (char& c : t) c = alphabet[rng_() % alphabet.size()];
    return t;
  }
  RulePairs Rules(std::size_t count, bool lf_in_finds) {
    RulePairs rules;
    for (std::size_t i = 0; i < count; ++i) {
      rules.emplace_back(Text(i % 10 == 0 ? 1 : 3, lf_in_finds ? "abcxy\xB0\r\n" : "abcxy\xB0\r"),
                         Text(3));
    }
    return rules;
  }

 private:
  std::mt19937 rng_;
};

// Rules that never change, from (find, replacement) pairs.
class FixedRules : public RuleList {
 public:
  explicit FixedRules(const std::vector<std::pair<std::string, std::string>>& rules,
                      Encoding working = Encoding::kGbk)
      : rules_(rules), working_(working) {}
  bool Refresh() override { return true; }
  std::uint64_t version() const override { return 0; }
  ReplaceRule Rule(std::size_t i) const override { return {rules_[i].first, rules_[i].second}; }
  Encoding working() const override { return working_; }

 private:
  const std::vector<std::pair<std::string, std::string>>& rules_;
  Encoding working_;
};

TEST(ApplyRulesTest, AgreesWithOneRuleAfterAnother) {
  // Many short rules over a small alphabet with a lead byte, so that most find
  // texts are missing at first and some appear only through an earlier rule's
  // replacement, or vanish through one; one-byte, empty and long find texts.
  std::mt19937 rng(11);
  const std::string alphabet = "abcxy\xB0\r\n";
  const auto random_text = [&](std::size_t max) {
    std::string t(rng() % (max + 1), ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::pair<std::string, std::string>> rules;
    for (int i = 0; i < 200; ++i)
      rules.emplace_back(random_text(i % 10 == 0 ? 1 : 4), random_text(3));
    const std::string text = random_text(round * 50);
    std::string expected = text;
    for (const auto& [find, replacement] : rules) ReplaceAllInPlace(expected, find, replacement);
    std::string batch = text;
    FixedRules fixed(rules);
    EXPECT_TRUE(ApplyRules(batch, rules.size(), fixed));
    EXPECT_EQ(batch, expected) << "round " << round;
  }
}

std::string ByBlocks(const std::string& text, RuleList& rules, std::size_t count,
                     std::size_t block_bytes, unsigned threads, int* restarts,
                     const TextFormat& format = {}, ReplacedLines* counts = nullptr,
                     int* writes = nullptr) {
  std::string out;
  EXPECT_TRUE(ReplaceByBlocks(
      text, count, rules,
      [&out, writes](std::string_view bytes) {
        out.append(bytes);
        if (writes != nullptr) ++*writes;
        return true;
      },
      [&] {
        ++*restarts;
        out.clear();
        return true;
      },
      block_bytes, threads, format, counts));
  return out;
}

TEST(ReplaceByBlocksTest, AgreesWithTheWholeText) {
  // Blocks of a few bytes up to more than the text, cut where CR LF or LF
  // lines start; find texts with an LF send the text the whole way at once.
  // The line counts are those of the text and of the result, however cut.
  RandomTexts random(5);
  const TextFormat formats[] = {{}, {Encoding::kGbk, false, LineEnd::kLf}};
  for (int round = 0; round < 60; ++round) {
    const RulePairs rules = random.Rules(round % 3 == 0 ? 100 : 8, round % 5 == 0);
    const std::string text = random.Text(static_cast<std::size_t>(round) * 40);
    std::string expected = text;
    FixedRules fixed(rules);
    ApplyRules(expected, rules.size(), fixed);
    for (const TextFormat& format : formats) {
      for (std::size_t block : {1u, 7u, 64u, 100000u}) {
        for (unsigned threads : {1u, 3u}) {
          int restarts = 0;
          ReplacedLines counts;
          EXPECT_EQ(ByBlocks(text, fixed, rules.size(), block, threads, &restarts, format, &counts),
                    expected)
              << "round " << round << ", blocks of " << block << ", " << threads << " threads";
          EXPECT_EQ(restarts, 0);
          EXPECT_EQ(counts.read, CountLines(text, format)) << "round " << round;
          // Unknown only where a rule took a line end away.
          if (counts.written) {
            EXPECT_EQ(*counts.written, CountLines(expected, format)) << "round " << round;
          }
        }
      }
    }
  }
}

TEST(ReplaceByBlocksTest, CutsTextsOfEveryFormatIntoBlocks) {
  // An LF or UTF-8 text goes in blocks as a GBK text with CR LF does (not
  // as one block, which would hold a second copy of it on one core).
  struct Case {
    TextFormat format;
    std::string end;
  };
  const Case cases[] = {{{}, "\r\n"},
                        {{Encoding::kGbk, false, LineEnd::kLf}, "\n"},
                        {{Encoding::kUtf8, false, LineEnd::kLf}, "\n"},
                        {{Encoding::kUtf8, true, LineEnd::kCrLf}, "\r\n"}};
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "\xE4\xB8\xAD a=" + std::to_string(i) + c.end;
    const RulePairs rules = {{"a", "b"}};
    FixedRules fixed(rules, WorkingEncoding(c.format.encoding));
    int restarts = 0;
    int writes = 0;
    ReplacedLines counts;
    const std::string out = ByBlocks(text, fixed, 1, 64, 2, &restarts, c.format, &counts, &writes);
    std::string expected = text;
    ReplaceAllInPlace(WorkingEncoding(c.format.encoding), expected, "a", "b");
    EXPECT_EQ(out, expected);
    EXPECT_GT(writes, 10);
    EXPECT_EQ(counts.read, 100u);
    EXPECT_EQ(counts.written, std::optional<std::size_t>(100));
  }
}

// Rules that change into a second set at the n-th look.
class SwitchingRules : public RuleList {
 public:
  SwitchingRules(const RulePairs& before, const RulePairs& after, int switch_at)
      : before_(before), after_(after), switch_at_(switch_at) {}
  bool Refresh() override {
    ++looks_;
    return true;
  }
  std::uint64_t version() const override { return looks_ >= switch_at_ ? 1 : 0; }
  ReplaceRule Rule(std::size_t i) const override {
    const RulePairs& rules = looks_ >= switch_at_ ? after_ : before_;
    return {rules[i].first, rules[i].second};
  }

 private:
  const RulePairs& before_;
  const RulePairs& after_;
  int switch_at_;
  int looks_ = 0;
};

TEST(ReplaceByBlocksTest, StartsOverWhenTheRulesChange) {
  // The rules change at the look before rule i of a wave of blocks: the output
  // is the whole text with the rules before i as they were and the rest as
  // they are, on one thread or two.
  RandomTexts random(9);
  int started_over = 0;
  for (int round = 0; round < 30; ++round) {
    const RulePairs before = random.Rules(6, false);
    const RulePairs after = random.Rules(6, false);
    const std::string text = random.Text(400);
    const int look = round % 13 + 1;  // wave (look - 1) / 6, rule (look - 1) % 6
    const std::size_t i = static_cast<std::size_t>(look - 1) % 6;
    std::string expected = text;
    std::string unchanged = text;  // when the text ends before the change
    for (std::size_t j = 0; j < 6; ++j) {
      const auto& [find, replacement] = j < i ? before[j] : after[j];
      ReplaceAllInPlace(expected, find, replacement);
      ReplaceAllInPlace(unchanged, before[j].first, before[j].second);
    }
    for (unsigned threads : {1u, 2u}) {
      SwitchingRules rules(before, after, look);
      int restarts = 0;
      const std::string out = ByBlocks(text, rules, 6, 16, threads, &restarts);
      EXPECT_EQ(out, restarts == 1 ? expected : unchanged) << "round " << round;
      EXPECT_LE(restarts, 1);
      started_over += restarts;
    }
  }
  EXPECT_GE(started_over, 25);
}

// A replace of in.txt holding input with the rules (GBK, typed as their UTF-8).
void PrepareReplace(FolderRun& run, const std::string& input, const std::string& rules) {
  run.Input(input);
  run.request.rules = Typed(rules);
}

// A rule that does what it may not seem to do, as its note names it: by its
// number, the rule (GBK, as typed), and whether it has more separators than one
// (else it finds nothing).
struct OddRule {
  int number;
  std::string rule;
  bool separators;
};

TEST(ReplaceTest, RulesInOrderOverTheWholeText) {
  struct Case {
    std::string rules, input, output;
    std::vector<OddRule> noted = {};
  };
  const Case cases[] = {
      // Line breaks, and the lack of a final one, stay as they were.
      {"AAAA|BBBB", "xAAAAy\r\nAAAA", "xBBBBy\r\nBBBB"},
      {"a|b\r\nb|c", "ab\r\n", "cc\r\n"},
      {"b|c\r\na|b", "ab\r\n", "bc\r\n"},
      {"aa|b", "aaa", "ba"},
      // What stands between the first and the last "|" is not used.
      {"A|B|C", "AB", "CB", {{1, "A|B|C", true}}},
      {"A|", "ABA", "B"},
      // An empty rule, one without "|" and one starting with "|" change
      // nothing; the rules after them still apply.
      {"\r\nx\r\n|B\r\na|b\r\n", "ax", "bx", {{1, "", false}, {2, "x", false}, {3, "|B", false}}},
      {"x | y", "x x", " yx"},
      {"a|b", "aA", "bA"},
      {"a|x",
       "\xB0"
       "aa",
       "\xB0"
       "ax"},
      // The "|" inside 0xB0 0x7C is no separator.
      {"\xB0|=z", "\xB0|\xB0|", "\xB0|\xB0|", {{1, "\xB0|=z", false}}},
      {"\xB0||z", "\xB0|\xB0|", "zz"},
      {"a|b", "", ""},
      {"a|\r\n\r\n", "a\r\n", "\r\n", {{2, "", false}}},
      {"\xD6\xD0|a|b\r\n\xD6\xD0",
       "\xD6\xD0",
       "b",
       {{1, "\xD6\xD0|a|b", true}, {2, "\xD6\xD0", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rules) + " on " + testing::PrintToString(c.input));
    FolderRun run(Operation::kReplace);
    PrepareReplace(run, c.input, c.rules);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    ASSERT_TRUE(Exists(run.Path("out.txt")));
    EXPECT_EQ(run.Output(), c.output);
    EXPECT_EQ(run.observer.status.rfind(texts::kProcessedIn, 0), 0u) << run.observer.status;
    EXPECT_TRUE(run.observer.messages.empty());
    std::vector<std::string> notes;
    for (const OddRule& odd : c.noted) {
      notes.push_back("第" + std::to_string(odd.number) +
                      (odd.separators
                           ? "条规则中有多个“|”，第一个与最后一个“|”之间的文字不使用："
                           : "条规则没有要查找的文字（没有“|”或以“|”开头），不做任何替换：") +
                      Typed(odd.rule));
    }
    EXPECT_EQ(run.observer.notes, notes);
  }
}

TEST(ReplaceTest, ChecksAfterTheDialog) {
  {
    FolderRun run(Operation::kReplace);
    PrepareReplace(run, "a\r\n", "");
    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    EXPECT_EQ(run.observer.dialogs, 1);
    test::ExpectStoppedBeforeWork(run, texts::kNeedParameters);
  }
  {
    FolderRun run(Operation::kReplace);
    PrepareReplace(run, "a\r\n", "a|b");
    run.request.input_path = run.Path("missing.txt");
    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    EXPECT_EQ(run.observer.messages,
              std::vector<std::string>{std::string(texts::kCannotRead) + run.request.input_path});
    EXPECT_FALSE(Exists(run.Path("out.txt")));
  }
}

TEST(ReplaceTest, RulesEditedDuringRunApplyToRulesNotYetApplied) {
  // Two rules are counted; before the second is applied the text changes to
  // three rules. The second rule is then the new text's second line, and the
  // third is never applied. The rules are read to see they are filled in, to
  // count them, and then before each rule.
  FolderRun run(Operation::kReplace);
  PrepareReplace(run, "abc", "a|b\r\nb|c");
  int asked = 0;
  run.Live().on_read = [&asked](test::ScriptedForm& form, Field field) {
    if (field == Field::kRules && ++asked == 4) form.Edit(Field::kRules, "x|y\r\nb|d\r\nc|e");
  };
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_EQ(run.Output(), "ddc");
}

}  // namespace
}  // namespace mirelant::ops
