#include "rules_file.h"

#include <optional>
#include <string_view>

#include "cli_texts.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/files.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"

namespace mirelant::cli {

namespace {

ParseFailure LineFailure(std::size_t line_number) {
  std::string message(ops::texts::kNotGbk);
  message.append("：");
  message.append(texts::kRulesFileLine);
  message.append(std::to_string(line_number));
  message.append(texts::kLineSuffix);
  return ParseFailure{kExitUsage, std::move(message), "replace"};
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

std::variant<std::string, ParseFailure> ReadRulesFile(const std::string& path) {
  const ReadResult read = ReadWholeFile(path);
  if (read.status == ReadStatus::kOutOfMemory) {
    return ParseFailure{kExitStopped, std::string(ops::texts::kOutOfMemory), {}};
  }
  if (read.status != ReadStatus::kOk) {
    return ParseFailure{kExitStopped, std::string(ops::texts::kCannotRead) + path, {}};
  }
  const std::optional<std::string> text = FileTextAsUtf8(read.bytes);
  if (!text) return ParseFailure{kExitUsage, std::string(texts::kRulesNotText) + path, "replace"};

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
  return rules;
}

ParseFailure RulesFileLineFailure(std::string_view rules) {
  std::size_t number = 1;
  for (std::size_t start = 0;; ++number) {
    const std::size_t end = rules.find("\r\n", start);
    if (!Utf8ToGbk(rules.substr(start, end - start)) || end == std::string_view::npos) break;
    start = end + 2;
  }
  return LineFailure(number);
}

}  // namespace mirelant::cli
