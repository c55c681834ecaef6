#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "failure_reason.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/files.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/unicode.h"

namespace mirelant::ops::options {

namespace {

constexpr std::string_view kBadSeed = "--seed 须为 0 到 4294967295 之间的十进制整数：";
constexpr std::string_view kBadCount = " 须为 1 到 2147483647 之间的十进制整数：";
// More parts than a run writes would only make empty files for hours.
constexpr std::string_view kBadParts = "--parts 须为 1 到 100000000 之间的十进制整数：";
static_assert(kOutputLineLimit == 100000000, "kBadParts names the part limit");
constexpr std::string_view kBadEncoding =
    "--encoding 须为 auto、gbk、utf-8、utf-16le 或 utf-16be：";
constexpr std::string_view kBadGeneratedEncoding =
    "generate 的 --encoding 须为 auto、gbk 或 utf-8：";
constexpr std::string_view kBadLineEnd = "--eol 须为 auto、crlf 或 lf：";
constexpr std::string_view kBadKeep = "--keep 须为 first、last、repeated 或 single：";
constexpr std::string_view kRulesNotText =
    "规则文件无法作为文本读取（可为 UTF-8、UTF-16 或 GBK）：";
constexpr std::string_view kRulesFileLine = "--rules 文件第 ";
constexpr std::string_view kProgressOrQuiet = "--progress 与 --quiet 不能同时使用";
constexpr std::string_view kLineSuffix = " 行";
constexpr std::string_view kEmptyText = " 不能为空";
constexpr std::string_view kNotUtf8 = " 的文字不是有效的 UTF-8";
constexpr std::string_view kNoRules = "--rules 文件中没有规则：";

// "-" names a standard stream; the core reads and writes these paths as it
// does any file that is not a regular one.
constexpr std::string_view kStandardStream = "-";
constexpr std::string_view kStandardInput = "/dev/stdin";
constexpr std::string_view kStandardOutput = "/dev/stdout";

std::string Concat(std::string_view a, std::string_view b) {
  std::string s(a);
  s.append(b);
  return s;
}

Applied Usage(std::string message) { return OptionFailure{std::move(message), true}; }

// text as a plain decimal integer (digits only, no sign or spaces) from
// lowest to the largest Int, or nothing.
template <typename Int>
std::optional<Int> ParseDecimal(std::string_view text, Int lowest) {
  const bool digits_only = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  Int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (!digits_only || ec != std::errc() || ptr != end || value < lowest) return std::nullopt;
  return value;
}

// A count option: a plain decimal integer from 1 to 2147483647.
Applied ParseCount(std::string_view name, std::string_view text, std::int32_t& count) {
  const std::optional<std::int32_t> value = ParseDecimal<std::int32_t>(text, 1);
  if (!value) return Usage(Concat(Concat(name, kBadCount), text));
  count = *value;
  return std::nullopt;
}

Applied ParseEncoding(RunRequest& request, std::string_view name, bool generated) {
  static constexpr std::pair<std::string_view, Encoding> kNames[] = {
      {"gbk", Encoding::kGbk},
      {"utf-8", Encoding::kUtf8},
      {"utf-16le", Encoding::kUtf16Le},
      {"utf-16be", Encoding::kUtf16Be}};
  if (name == "auto") return std::nullopt;
  for (const auto& [spelled, encoding] : kNames) {
    if (name != spelled) continue;
    if (generated && encoding != Encoding::kGbk && encoding != Encoding::kUtf8) break;
    request.format.encoding = encoding;
    return std::nullopt;
  }
  return Usage(Concat(generated ? kBadGeneratedEncoding : kBadEncoding, name));
}

// Texts typed on a command line (marks, rules) are UTF-8; an empty mark or
// rule text has nothing to look for.
Applied CheckTypedText(std::string_view option, std::string_view text, bool may_be_empty = false) {
  if (!IsUtf8(text)) return Usage(Concat(option, kNotUtf8));
  if (text.empty() && !may_be_empty) return Usage(Concat(option, kEmptyText));
  return std::nullopt;
}

// A rule holding a line break would silently become two rules, or make each
// generated line two.
Applied CheckOneLineRule(std::string_view rule) {
  if (rule.find_first_of("\r\n") == std::string_view::npos) return std::nullopt;
  // Shown escaped: the message stays one line, and the user sees where.
  std::string shown;
  for (const char c : rule) {
    shown += c == '\r'   ? std::string_view("\\r")
             : c == '\n' ? std::string_view("\\n")
                         : std::string_view(&c, 1);
  }
  return Usage(Concat(Concat(texts::kRuleHasBreak, "：--rule "), shown));
}

// The file's text as UTF-8, or nothing when it is no text: it holds a NUL (or
// an odd byte in UTF-16), or reads as GBK but is not.
std::optional<std::string> FileTextAsUtf8(const ByteBlock& bytes) {
  const DecodedText decoded = DecodeText(bytes);
  if (EncodeText(decoded.text, decoded.format).size() != bytes.size()) return std::nullopt;
  if (decoded.format.encoding == Encoding::kGbk) return GbkToUtf8Exact(decoded.text);
  return decoded.text;
}

}  // namespace

Applied ApplyEncoding(RunRequest& request, Values values) {
  return ParseEncoding(request, values[0], false);
}

Applied ApplyGeneratedEncoding(RunRequest& request, Values values) {
  return ParseEncoding(request, values[0], true);
}

Applied ApplyEol(RunRequest& request, Values values) {
  const std::string_view name = values[0];
  if (name == "crlf") {
    request.format.line_end = LineEnd::kCrLf;
  } else if (name == "lf") {
    request.format.line_end = LineEnd::kLf;
  } else if (name != "auto") {
    return Usage(Concat(kBadLineEnd, name));
  }
  return std::nullopt;
}

Applied ApplyOutput(RunRequest& request, Values values) {
  const std::string_view path = values[0];
  request.output_path = std::string(path == kStandardStream ? kStandardOutput : path);
  return std::nullopt;
}

Applied ApplySeed(RunRequest& request, Values values) {
  const std::optional<std::uint32_t> seed = ParseDecimal<std::uint32_t>(values[0], 0);
  if (!seed) return Usage(Concat(kBadSeed, values[0]));
  request.seed = *seed;
  return std::nullopt;
}

Applied ApplyParts(RunRequest& request, Values values) {
  const std::optional<std::int32_t> parts = ParseDecimal<std::int32_t>(values[0], 1);
  if (!parts || *parts > kOutputLineLimit) return Usage(Concat(kBadParts, values[0]));
  request.part_count = *parts;
  return std::nullopt;
}

Applied ApplyCount(RunRequest& request, Values values) {
  return ParseCount(kCount.name, values[0], request.generate_count);
}

Applied ApplyBetween(RunRequest& request, Values values) {
  for (const std::string_view mark : values) {
    if (Applied failure = CheckTypedText(kBetween.name, mark)) return failure;
  }
  request.extract_mode = ExtractMode::kBetween;
  request.first_mark = std::string(values[0]);
  request.second_mark = std::string(values[1]);
  return std::nullopt;
}

Applied ApplyLeft(RunRequest& request, Values values) {
  if (Applied failure = CheckTypedText(kLeft.name, values[0])) return failure;
  request.extract_mode = ExtractMode::kLeft;
  request.first_mark = std::string(values[0]);
  return std::nullopt;
}

Applied ApplyRight(RunRequest& request, Values values) {
  if (Applied failure = CheckTypedText(kRight.name, values[0])) return failure;
  request.extract_mode = ExtractMode::kRight;
  request.first_mark = std::string(values[0]);
  return std::nullopt;
}

// The rules file: text in any format a run detects (UTF-8 with or without a
// mark, UTF-16 with a mark, GBK), one rule per line, LF or CR LF; a final line
// break adds no rule, an empty line inside is an empty rule. A file that cannot
// be read stops the run before it starts with the core's own message; one
// that is no text (a NUL byte, or bytes none of the formats can hold) is a
// usage error naming the file and the formats it may be in.
Applied ApplyRulesFile(RunRequest& request, Values values) {
  const std::string path(values[0]);
  const ReadResult read = ReadWholeFile(path);
  if (read.status == ReadStatus::kOutOfMemory) {
    return OptionFailure{std::string(texts::kOutOfMemory), false};
  }
  if (read.status != ReadStatus::kOk) {
    // The reason on the next line, as a run's failures tell it.
    return OptionFailure{Concat(texts::kCannotRead, path) + "\n" + FailureReason(read.error, false),
                         false};
  }
  const std::optional<std::string> text = FileTextAsUtf8(read.bytes);
  if (!text) return Usage(Concat(kRulesNotText, path));

  // UTF-8 never has the byte LF inside a character, so the lines are cut at
  // every LF by plain byte search.
  std::string_view rest = *text;
  std::string rules;
  for (std::size_t number = 1; !rest.empty(); ++number) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (number > 1) rules.append("\r\n");
    rules.append(line);
  }
  if (rules.empty()) return Usage(Concat(kNoRules, path));
  request.rules = std::move(rules);
  return std::nullopt;
}

Applied ApplyReplaceRule(RunRequest& request, Values values) {
  std::string rules;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // One empty rule among others is noted by the run, as it changes nothing.
    if (Applied failure = CheckTypedText(kReplaceRule.name, values[i], values.size() > 1)) {
      return failure;
    }
    if (Applied failure = CheckOneLineRule(values[i])) return failure;
    if (i > 0) rules.append("\r\n");
    rules.append(values[i]);
  }
  request.rules = std::move(rules);
  return std::nullopt;
}

Applied ApplyGenerateRule(RunRequest& request, Values values) {
  if (!IsUtf8(values[0])) return Usage(Concat(kGenerateRule.name, kNotUtf8));
  if (Applied failure = CheckOneLineRule(values[0])) return failure;
  request.generate_rule = std::string(values[0]);
  return std::nullopt;
}

Applied ApplyKeep(RunRequest& request, Values values) {
  static constexpr std::pair<std::string_view, KeepMode> kModes[] = {
      {"first", KeepMode::kFirst},
      {"last", KeepMode::kLast},
      {"repeated", KeepMode::kRepeated},
      {"single", KeepMode::kSingle}};
  for (const auto& [name, mode] : kModes) {
    if (values[0] != name) continue;
    request.keep = mode;
    return std::nullopt;
  }
  return Usage(Concat(kBadKeep, values[0]));
}

Applied ApplyCountLines(RunRequest& request, Values) {
  request.count_lines = true;
  return std::nullopt;
}

Applied ApplyIgnoreCase(RunRequest& request, Values) {
  request.key_rule.ignore_case = true;
  return std::nullopt;
}

Applied ApplyTrim(RunRequest& request, Values) {
  request.key_rule.trim = true;
  return std::nullopt;
}

Applied ApplyKeepDuplicates(RunRequest& request, Values) {
  request.keep_duplicates = true;
  return std::nullopt;
}
// --progress and --quiet each set what the run shows; together they are a
// usage error, whichever is applied second.
Applied SetVerbosity(RunRequest& request, Verbosity verbosity) {
  if (request.verbosity != Verbosity::kAuto && request.verbosity != verbosity) {
    return Usage(std::string(kProgressOrQuiet));
  }
  request.verbosity = verbosity;
  return std::nullopt;
}

Applied ApplyProgress(RunRequest& request, Values) {
  return SetVerbosity(request, Verbosity::kProgress);
}

Applied ApplyQuiet(RunRequest& request, Values) { return SetVerbosity(request, Verbosity::kQuiet); }

std::optional<std::string> RulesFileNotGbk(const RunRequest& request) {
  const std::string_view rules = request.rules;
  std::size_t number = 1;
  for (std::size_t start = 0;; ++number) {
    const std::size_t end = rules.find("\r\n", start);
    if (!Utf8ToGbk(rules.substr(start, end - start))) break;
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 2;
  }
  std::string message(texts::kNotGbk);
  message.append("：");
  message.append(kRulesFileLine);
  message.append(std::to_string(number));
  message.append(kLineSuffix);
  return message;
}

namespace {
std::string InputPathOf(std::string path) {
  return path == kStandardStream ? std::string(kStandardInput) : std::move(path);
}
}  // namespace

void SetInputPath(RunRequest& request, std::string path) {
  request.input_path = InputPathOf(std::move(path));
}

void SetOtherPath(RunRequest& request, std::string path) {
  request.other_path = InputPathOf(std::move(path));
}

void PresetSubtract(RunRequest& request) { request.compare_mode = CompareMode::kSubtract; }

void PresetIntersect(RunRequest& request) { request.compare_mode = CompareMode::kIntersect; }

}  // namespace mirelant::ops::options
