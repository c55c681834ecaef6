// The batch replace's handling of its rules: each line of the rules text is
// cut at its first and last "|" (TextBeforeFirst, TextAfterLast) and applied in
// place to the whole text, one rule after the other, against plain cuts and a
// plain replace; then all those rules at once through ApplyRules, which passes
// over the rules whose find text does not occur, against the same result.
// Input: the rules text and the working text as NUL-separated fields.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "mirelant/ops/replace.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/pieces.h"
#include "mirelant/text/text.h"
#include "naive.h"

using mirelant::fuzz::Escaped;
using mirelant::fuzz::ExpectSame;

namespace {

// The rules of a rules text that does not change.
class FixedRules : public mirelant::ops::RuleList {
 public:
  FixedRules(const mirelant::LineList& lines, std::string separator)
      : lines_(lines), separator_(std::move(separator)) {}
  bool Refresh() override { return true; }
  std::uint64_t version() const override { return 0; }
  mirelant::ops::ReplaceRule Rule(std::size_t i) const override {
    return {mirelant::TextBeforeFirst(lines_[i], separator_),
            mirelant::TextAfterLast(lines_[i], separator_)};
  }

 private:
  const mirelant::LineList& lines_;
  std::string separator_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirelant::fuzz::FuzzInput in(data, size);
  const std::string_view rules = in.Field();
  const std::string_view text = in.Field();
  const std::string separator(mirelant::ops::kRuleSeparator);

  std::string fast(text);
  std::string plain(text);
  std::size_t applied = 0;
  const mirelant::LineList lines = mirelant::SplitLines(rules);
  // Rules such as "b|bb" double the text each time: past a size that says
  // nothing new, the rest of the rules are not applied.
  constexpr std::size_t kEnough = 1 << 14;
  for (std::size_t i = 0; i < lines.size() && plain.size() <= kEnough; ++i, ++applied) {
    const std::string_view rule = lines[i];
    const auto args = [&, before = plain] {
      return "rule " + Escaped(rule) + " on " + Escaped(before);
    };
    const std::string_view find = mirelant::TextBeforeFirst(rule, separator);
    const std::string_view replacement = mirelant::TextAfterLast(rule, separator);
    const std::string plain_find = mirelant::naive::TextBeforeFirst(rule, "|");
    const std::string plain_replacement = mirelant::naive::TextAfterLast(rule, "|");
    ExpectSame("find text", find, plain_find, args);
    ExpectSame("replacement", replacement, plain_replacement, args);
    mirelant::ReplaceAllInPlace(fast, find, replacement);
    plain = mirelant::naive::ReplaceText(plain, plain_find, plain_replacement, 1, -1);
    ExpectSame("text after the rule", fast, plain, args);
  }
  std::string batch(text);
  FixedRules fixed(lines, separator);
  mirelant::ops::ApplyRules(batch, applied, fixed);
  ExpectSame("text after all rules at once", batch, plain,
             [&] { return "rules " + Escaped(rules) + " on " + Escaped(text); });
  return 0;
}
