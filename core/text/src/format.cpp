#include "mirelant/text/format.h"

#include <cstring>

#include "mirelant/text/text_blocks.h"
#include "mirelant/text/unicode.h"

namespace mirelant {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::optional<Encoding> EncodingOfMark(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return Encoding::kUtf8;
  if (bytes.starts_with(kUtf16LeMark)) return Encoding::kUtf16Le;
  if (bytes.starts_with(kUtf16BeMark)) return Encoding::kUtf16Be;
  return std::nullopt;
}

bool HoldsAligned(TextView text, TextView target, Encoding working) {
  // In UTF-8 CR and LF never occur inside a character: the byte search is exact.
  if (working == Encoding::kUtf8) return text.find(target) != TextView::npos;
  return FindText(text, target) != -1;
}

}  // namespace

std::string_view ByteOrderMark(Encoding encoding) {
  switch (encoding) {
    case Encoding::kGbk:
      return {};
    case Encoding::kUtf8:
      return kUtf8Mark;
    case Encoding::kUtf16Le:
      return kUtf16LeMark;
    case Encoding::kUtf16Be:
      return kUtf16BeMark;
  }
  return {};
}

std::string FormatName(const TextFormat& format) {
  std::string name;
  switch (format.encoding) {
    case Encoding::kGbk:
      name = "GBK";
      break;
    case Encoding::kUtf8:
      name = format.byte_order_mark ? "UTF-8 BOM" : "UTF-8";
      break;
    case Encoding::kUtf16Le:
      name = "UTF-16 LE";
      break;
    case Encoding::kUtf16Be:
      name = "UTF-16 BE";
      break;
  }
  name += format.line_end == LineEnd::kLf ? " · LF" : " · CR LF";
  return name;
}

LineEnd DetectLineEnd(TextView text, Encoding working) {
  if (HoldsAligned(text, "\r\n", working)) return LineEnd::kCrLf;
  if (HoldsAligned(text, "\n", working)) return LineEnd::kLf;
  return LineEnd::kCrLf;
}

DecodedText DecodeText(ByteBlock bytes, const FormatChoice& choice) {
  DecodedText decoded;
  TextFormat& format = decoded.format;
  const std::optional<Encoding> marked = EncodingOfMark(bytes);
  format.encoding = choice.encoding.value_or(marked.value_or(Encoding::kGbk));
  format.byte_order_mark = marked == format.encoding;
  if (format.byte_order_mark) bytes.erase(0, ByteOrderMark(format.encoding).size());
  switch (format.encoding) {
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      decoded.text = BytesToText(Utf16ToUtf8(bytes, format.encoding == Encoding::kUtf16Be));
      break;
    case Encoding::kGbk:
    case Encoding::kUtf8:
      decoded.text = BytesToText(std::move(bytes));
      if (!choice.encoding && !marked && IsUtf8WithMultibyte(decoded.text)) {
        format.encoding = Encoding::kUtf8;
      }
      break;
  }
  format.line_end =
      choice.line_end.value_or(DetectLineEnd(decoded.text, WorkingEncoding(format.encoding)));
  return decoded;
}

std::optional<TextFormat> StreamableFormat(const std::string& path, const FormatChoice& choice) {
  const auto decoded = [](std::optional<Encoding> e) {
    return e == Encoding::kUtf16Le || e == Encoding::kUtf16Be;
  };
  if (decoded(choice.encoding)) return std::nullopt;
  TextBlockReader reader(path);
  TextFormat format;
  format.line_end = choice.line_end.value_or(LineEnd::kCrLf);
  std::optional<Encoding> encoding = choice.encoding;  // once settled
  Utf8Checker utf8;
  // Line ends where a character starts, as each encoding pairs the bytes. The
  // blocks start where GBK characters start and keep GBK's CR LF whole; a CR
  // LF of UTF-8 may stand across two of them.
  bool gbk_crlf = false, gbk_lf = false, utf8_crlf = false, utf8_lf = false;
  bool after_cr = false;  // the last block ended in a CR
  bool first = true;
  for (TextView block = reader.Next(); !block.empty(); block = reader.Next()) {
    if (first) {
      first = false;
      const std::optional<Encoding> marked = EncodingOfMark(block);
      if (!encoding && decoded(marked)) return std::nullopt;
      if (!encoding && marked) encoding = marked;
      format.byte_order_mark = marked && marked == encoding;
      if (format.byte_order_mark) block.remove_prefix(ByteOrderMark(*encoding).size());
      if (block.empty()) continue;
    }
    if (!encoding) {
      utf8.Feed(block);
      if (!utf8.still_valid()) encoding = Encoding::kGbk;
    }
    if (!choice.line_end) {
      if (encoding != Encoding::kUtf8) {
        gbk_crlf = gbk_crlf || FindText(block, "\r\n") != -1;
        gbk_lf = gbk_lf || gbk_crlf || FindText(block, "\n") != -1;
      }
      if (encoding != Encoding::kGbk) {
        utf8_crlf = utf8_crlf || block.find("\r\n") != TextView::npos ||
                    (after_cr && block.front() == '\n');
        utf8_lf = utf8_lf || utf8_crlf || block.find('\n') != TextView::npos;
        after_cr = block.back() == '\r';
      }
    }
    const bool crlf = choice.line_end || (encoding == Encoding::kGbk ? gbk_crlf : utf8_crlf);
    if (encoding && crlf) break;  // nothing later changes the format
  }
  if (!reader.ok()) return TextFormat{};
  format.encoding =
      encoding.value_or(utf8.IsUtf8WithMultibyte() ? Encoding::kUtf8 : Encoding::kGbk);
  if (!choice.line_end) {
    const bool gbk = format.encoding == Encoding::kGbk;
    const bool crlf = gbk ? gbk_crlf : utf8_crlf;
    const bool lf = gbk ? gbk_lf : utf8_lf;
    format.line_end = crlf || !lf ? LineEnd::kCrLf : LineEnd::kLf;
  }
  return format;
}

void AppendEncoded(std::string& out, TextView working, Encoding encoding) {
  if (encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be) {
    AppendUtf16(out, working, encoding == Encoding::kUtf16Be);
  } else {
    out.append(working);
  }
}

ByteBlock EncodeText(TextView working, const TextFormat& format) {
  ByteBlock out;
  if (format.byte_order_mark) out.append(ByteOrderMark(format.encoding));
  AppendEncoded(out, working, format.encoding);
  return out;
}

}  // namespace mirelant
