#pragma once
// Batch replace: rules "find|replacement", one per line of 编辑框5, applied
// one after the other to the whole input text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "mirelant/ops/byte_sink.h"
#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/ops/work_pace.h"
#include "mirelant/text/format.h"
#include "mirelant/text/text.h"

namespace mirelant::ops {

// One rule: the text to find and the text that takes its place.
struct ReplaceRule {
  TextView find;
  TextView replacement;
};

// The rules of a run, as they stand at each moment of it.
class RuleList {
 public:
  virtual ~RuleList() = default;
  // Looks at the rules again; false stops the run.
  virtual bool Refresh() = 0;
  // Changes whenever the rules may have changed; the same value means the
  // same rules.
  virtual std::uint64_t version() const = 0;
  // Rule i (0-based) as the rules stand now.
  virtual ReplaceRule Rule(std::size_t i) const = 0;
  // The working encoding of the text the rules apply to (and of the rules).
  virtual Encoding working() const { return Encoding::kGbk; }
};

// Applies rules 0 to count - 1 to text one after the other, each exactly as
// ReplaceAllInPlace(text, find, replacement) would, and calls rules.Refresh()
// before each. One scan over the text tells which find texts occur in it at
// all, so the rules whose find text is missing are passed over without a pass
// of their own; the scan is made again (for the rules still to come) after the
// rules changed, and, for the find texts not seen yet, after a rule changed the
// text. False when Refresh stopped the run.
bool ApplyRules(Text& text, std::size_t count, RuleList& rules);

// Writes what ApplyRules(text, count, rules) gives to write, a block of whole
// lines (about block_bytes) at a time: every rule is applied to a block before
// the block is written, which gives the same bytes as long as no find text
// holds an LF (otherwise the text goes the whole way at once) and the rules do
// not change. threads work on as many blocks at once; before each such wave
// every rule is looked at again. When the rules changed at the look before
// rule i, restart() is called (it drops what was written so far; false stops)
// and the whole text is written at once: rules before i as they stood, rules
// from i on as ApplyRules applies them. False when Refresh, write or restart
// stopped the work. Blocks are cut where lines of format start (its encoding
// as worked on and its line end); counts (when given) receives the lines of
// the text and of what was written, as format cuts them. The lines written are
// left unknown in the rare case that a rule took away the line end of a
// block's last line, where the next block would have to be walked with it.
// pace is told a work phase: the bytes of the text before each wave, or, for
// the whole text at once, the rules before each; its threads ask it whether
// to go on before every rule they apply to a block.
struct ReplacedLines {
  std::size_t read = 0;
  std::optional<std::size_t> written;
};
inline constexpr std::size_t kReplaceBlockBytes = std::size_t{1} << 19;
bool ReplaceByBlocks(TextView text, std::size_t count, RuleList& rules, const ByteSink& write,
                     const std::function<bool()>& restart,
                     std::size_t block_bytes = kReplaceBlockBytes, unsigned threads = 1,
                     const TextFormat& format = {}, ReplacedLines* counts = nullptr,
                     WorkPace& pace = UntoldPace());

// A run of 替换文本: it asks for the output file, then needs a non-empty rules
// text ("请先填写参数"). For rule i (the number of rules is counted once, after
// reading the input) the rules text is looked at again, so edits made during a run apply to the
// rules not yet applied; a missing line is an empty rule. The find text is what stands before the
// rule's first "|", the replacement what stands after its last one; every character-aligned
// occurrence in the whole text is replaced in one left-to-right pass. A rule with an empty find
// text changes nothing.
RunOutcome RunReplace(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
