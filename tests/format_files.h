#pragma once
// Files in every text format made from lines written in UTF-8, and read back:
// each format's own encoder makes the bytes.

#include <string>
#include <string_view>
#include <vector>

#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"

namespace mirelant::test {

using Lines = std::vector<std::string>;

// The file the UTF-8 lines make in format, a line end after every line.
inline std::string FileOf(const Lines& lines, const TextFormat& format) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(LineBreakOf(format.line_end));
  if (format.encoding == Encoding::kGbk) text = Utf8ToGbk(text).value();
  return EncodeText(text, format);
}

// A file's lines in UTF-8, read back with detection.
inline Lines LinesOf(const std::string& bytes) {
  DecodedText decoded = DecodeText(bytes);
  std::string text =
      decoded.format.encoding == Encoding::kGbk ? GbkToUtf8(decoded.text) : std::move(decoded.text);
  const std::string_view end = LineBreakOf(decoded.format.line_end);
  Lines lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t at = text.find(end, start);
    lines.push_back(text.substr(start, at - start));
    start = at == std::string::npos ? text.size() : at + end.size();
  }
  return lines;
}

}  // namespace mirelant::test
