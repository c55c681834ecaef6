// SplitText, SplitLines, JoinLines, LineOfText, LineIndex and the comparison
// key of every line against the plain scan. Input: a mode byte, then the text and a separator as
// NUL-separated fields. An even mode byte cuts at line ends (the fast paths the operations use), in
// every working encoding (GBK, UTF-8) with every line end (CR LF, LF); an odd one at the separator
// field. Bits 1 to 3 of the mode byte give the step of the line index (1 to 8).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mirelant/text/line_key.h"
#include "mirelant/text/lines.h"
#include "naive.h"

using mirelant::Encoding;
using mirelant::LineEnd;
using mirelant::TextFormat;
using mirelant::fuzz::Escaped;
using mirelant::fuzz::ExpectSame;

namespace {

// The key of every line under every rule, against the plain one.
void CheckKeys(const std::vector<std::string>& lines, Encoding encoding) {
  const auto rule =
      encoding == Encoding::kUtf8 ? mirelant::naive::Rule::kUtf8 : mirelant::naive::Rule::kGbk;
  std::string scratch;
  // FoldsTo against the folded form of the line itself and of the one before.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const std::size_t j : {i, i == 0 ? i : i - 1}) {
      const std::string folded = mirelant::naive::LineKey(lines[j], rule, true, false);
      const bool want = mirelant::naive::LineKey(lines[i], rule, true, false) == folded;
      ExpectSame("FoldsTo",
                 static_cast<std::int64_t>(mirelant::FoldsTo(lines[i], folded, encoding, scratch)),
                 static_cast<std::int64_t>(want), [&] {
                   return Escaped(lines[i]) + " to " + Escaped(folded) +
                          (encoding == Encoding::kUtf8 ? " UTF-8" : " GBK");
                 });
    }
  }
  for (const std::string& line : lines) {
    for (const bool ignore_case : {false, true}) {
      for (const bool trim : {false, true}) {
        const mirelant::KeyRule key_rule{ignore_case, trim};
        const std::string got(mirelant::KeyOf(line, encoding, key_rule, scratch));
        ExpectSame("KeyOf", got, mirelant::naive::LineKey(line, rule, ignore_case, trim), [&] {
          return Escaped(line) + (encoding == Encoding::kUtf8 ? " UTF-8" : " GBK") +
                 (ignore_case ? " ignore-case" : "") + (trim ? " trim" : "");
        });
      }
    }
  }
}

// SplitLines and LineIndex of one working encoding and line end.
void CheckLineEnds(std::string_view text, std::size_t step, const TextFormat& format) {
  const bool utf8 = format.encoding == Encoding::kUtf8;
  const std::string_view sep = mirelant::LineBreakOf(format.line_end);
  const auto args = [&] {
    return Escaped(text) + (utf8 ? " UTF-8 " : " GBK ") + Escaped(sep) + " step " +
           std::to_string(step);
  };
  const std::vector<std::string> want = mirelant::naive::SplitText(
      text, sep, utf8 ? mirelant::naive::Rule::kUtf8 : mirelant::naive::Rule::kGbk);
  const mirelant::LineList lines = mirelant::SplitLines(text, format);
  std::vector<std::string> got;
  for (std::size_t i = 0; i < lines.size(); ++i) got.emplace_back(lines[i]);
  ExpectSame("SplitLines", got, want, args);
  if (format.line_end == LineEnd::kCrLf) CheckKeys(want, format.encoding);

  std::string joined;
  for (const std::string& line : want) joined += line + std::string(sep);
  const mirelant::LineIndex index(text, step, format);
  ExpectSame("LineIndex::lines", static_cast<std::int64_t>(index.lines()),
             static_cast<std::int64_t>(want.size()), args);
  ExpectSame("LineIndex::ends_with_break", static_cast<std::int64_t>(index.ends_with_break()),
             static_cast<std::int64_t>(joined == text), args);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= want.size() + 1; ++i) {
    const std::size_t expected = i < want.size() ? start : text.size();
    ExpectSame("LineIndex::StartOf", static_cast<std::int64_t>(index.StartOf(i)),
               static_cast<std::int64_t>(expected),
               [&] { return args() + " line " + std::to_string(i); });
    if (i < want.size()) {
      ExpectSame("EndOfLineAt",
                 static_cast<std::int64_t>(mirelant::EndOfLineAt(text, start, format)),
                 static_cast<std::int64_t>(start + want[i].size()),
                 [&] { return args() + " line " + std::to_string(i); });
      start += want[i].size() + sep.size();
    }
  }
  // Past the last line end: the whole text when the last line has its own,
  // else the last line's start (0 when there is no line end at all).
  const std::size_t last_start = want.empty() ? 0 : joined.size() - want.back().size() - sep.size();
  ExpectSame("EndOfLastLineBreak",
             static_cast<std::int64_t>(mirelant::EndOfLastLineBreak(text, format)),
             static_cast<std::int64_t>(joined == text ? text.size() : last_start), args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirelant::fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  const bool line_breaks = mode % 2 == 0;
  const std::size_t step = 1 + ((mode >> 1) & 7);
  const std::string_view text = in.Field();
  const std::string_view sep = line_breaks ? std::string_view("\r\n") : in.Field();
  const auto args = [&] { return Escaped(text) + " / " + Escaped(sep); };

  const mirelant::LineList lines = mirelant::SplitText(text, sep);
  std::vector<std::string> got;
  for (std::size_t i = 0; i < lines.size(); ++i) got.emplace_back(lines[i]);
  const std::vector<std::string> want = mirelant::naive::SplitText(text, sep);
  ExpectSame("SplitText", got, want, args);
  if (!lines.empty()) {
    // The lines are contiguous: from the first to the last they span the text
    // with the separators between them.
    std::string span = want.front();
    for (std::size_t i = 1; i < want.size(); ++i) span += std::string(sep) + want[i];
    ExpectSame("LineList::Span", lines.Span(0, lines.size() - 1), span, args);
  }
  if (!line_breaks) return 0;

  for (const Encoding encoding : {Encoding::kGbk, Encoding::kUtf8}) {
    for (const LineEnd end : {LineEnd::kCrLf, LineEnd::kLf}) {
      CheckLineEnds(text, step, TextFormat{encoding, false, end});
    }
  }

  std::string joined;
  for (const std::string& line : want) joined += line + "\r\n";
  ExpectSame("JoinLines", mirelant::JoinLines(lines), joined, args);
  const auto count = static_cast<std::int32_t>(want.size());
  for (const std::int32_t n : {0, 1, count, count + 1}) {
    const std::string expected = n >= 1 && n <= count ? want[static_cast<std::size_t>(n - 1)] : "";
    ExpectSame("LineOfText", mirelant::LineOfText(text, n), expected,
               [&] { return args() + " line " + std::to_string(n); });
  }

  return 0;
}
