/*
 * Works out the encoding (GBK, UTF-8, UTF-16 LE or BE), the byte order mark and the line end of
 * file bytes, decodes them to working text and encodes them back. DecodeText handles a whole block
 * at once. FormatDetector is fed block by block for streaming, and Join merges a detector fed on
 * the next part. StreamableFormat feeds a detector from a file until it settles, while
 * FirstBlockFormat judges from one leading block. A chosen encoding or line end always overrides
 * detection.
 */
#include "mirelant/text/format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mirelant/text/cpu.h"
#include "mirelant/text/file_handle.h"
#include "mirelant/text/syscalls.h"
#include "mirelant/text/text_blocks.h"
#include "mirelant/text/unicode.h"

namespace mirelant {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The UTF-8 mark is checked first; the two UTF-16 marks differ in their first byte, so they cannot
// be confused.
std::optional<Encoding> EncodingOfMark(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return Encoding::kUtf8;
  if (bytes.starts_with(kUtf16LeMark)) return Encoding::kUtf16Le;
  if (bytes.starts_with(kUtf16BeMark)) return Encoding::kUtf16Be;
  return std::nullopt;
}

bool HoldsAligned(TextView text, TextView target, Encoding working) {
  // In UTF-8 CR and LF never occur inside a character: the byte search is exact.
  if (working == Encoding::kUtf8) return detail::FindBytes(text, target) != TextView::npos;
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

// Any CR LF wins, and only a bare LF gives LF; text with no line end at all defaults to CR LF, so
// "a\nb\r\n" gives kCrLf.
LineEnd DetectLineEnd(TextView text, Encoding working) {
  if (HoldsAligned(text, "\r\n", working)) return LineEnd::kCrLf;
  if (HoldsAligned(text, "\n", working)) return LineEnd::kLf;
  return LineEnd::kCrLf;
}

// A chosen encoding beats the mark, and the mark beats the GBK default. The mark is stripped only
// when it matches: choosing UTF-8 for bytes starting FF FE keeps those two bytes as text.
DecodedText DecodeText(ByteBlock bytes, const FormatChoice& choice) {
  DecodedText decoded;
  TextFormat& format = decoded.format;
  const std::optional<Encoding> marked = EncodingOfMark(bytes);
  format.encoding = choice.encoding.value_or(marked.value_or(Encoding::kGbk));
  format.byte_order_mark = marked == format.encoding;
  const std::size_t mark = format.byte_order_mark ? ByteOrderMark(format.encoding).size() : 0;
  bytes.erase(0, mark);
  switch (format.encoding) {
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      // Scans whole 16-bit units only; nul_at counts from the file's start, so with a 2-byte mark
      // a zero unit at at = 4 gives 6.
      for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        if (bytes[at] == '\0' && bytes[at + 1] == '\0') {
          decoded.nul_at = static_cast<std::int64_t>(mark + at);
          break;
        }
      }
      // A trailing half unit is reported only when no NUL unit was found.
      if (bytes.size() % 2 != 0 && !decoded.nul_at) decoded.odd_byte = bytes.back();
      decoded.text = BytesToText(Utf16ToUtf8(bytes, format.encoding == Encoding::kUtf16Be));
      break;
    case Encoding::kGbk:
    case Encoding::kUtf8:
      // Cut here rather than by BytesToText: one pass over the bytes.
      if (const std::size_t nul = detail::FindByte(bytes, '\0'); nul != TextView::npos) {
        // With a 3-byte UTF-8 mark and a NUL at offset 10 of the rest, nul_at is 13, and the text
        // ends before it.
        decoded.nul_at = static_cast<std::int64_t>(mark + nul);
        bytes.resize(nul);
      }
      decoded.text = std::move(bytes);
      // GBK is upgraded to UTF-8 only when neither chosen nor marked and the text is valid UTF-8
      // holding some multibyte character; pure ASCII stays GBK.
      if (!choice.encoding && !marked && IsUtf8WithMultibyte(decoded.text)) {
        format.encoding = Encoding::kUtf8;
      }
      break;
  }
  format.line_end =
      choice.line_end.value_or(DetectLineEnd(decoded.text, WorkingEncoding(format.encoding)));
  return decoded;
}

FormatDetector::FormatDetector(const FormatChoice& choice, bool at_file_start)
    : choice_(choice), at_start_(at_file_start), encoding_(choice.encoding) {}

// Returns false only on a first block whose mark is UTF-16 while no encoding was chosen, since
// block streaming keeps no UTF-16 path; every other call returns true.
bool FormatDetector::Feed(TextView block) {
  if (at_start_) {
    at_start_ = false;
    const std::optional<Encoding> marked = EncodingOfMark(block);
    const bool decoded = marked == Encoding::kUtf16Le || marked == Encoding::kUtf16Be;
    if (!encoding_ && decoded) return false;
    if (!encoding_ && marked) encoding_ = marked;
    mark_ = marked && marked == encoding_;
    if (mark_) block.remove_prefix(ByteOrderMark(*encoding_).size());
  }
  // Once settled, no later block can change the result, so the rest are skipped.
  if (block.empty() || settled()) return true;
  if (!encoding_) {
    utf8_.Feed(block);
    // The first invalid UTF-8 sequence fixes GBK; while the text stays valid, the encoding stays
    // open.
    if (!utf8_.still_valid()) encoding_ = Encoding::kGbk;
  }
  // While the encoding is still open, it equals neither value, so both the GBK and the UTF-8 line
  // flags are kept and format picks one set later.
  if (!choice_.line_end) {
    if (encoding_ != Encoding::kUtf8) {
      gbk_crlf_ = gbk_crlf_ || FindText(block, "\r\n") != -1;
      gbk_lf_ = gbk_lf_ || gbk_crlf_ || FindText(block, "\n") != -1;
    }
    if (encoding_ != Encoding::kGbk) {
      // after_cr_ catches a CR LF split across blocks: a block ending in CR followed by one
      // starting with LF.
      utf8_crlf_ = utf8_crlf_ || detail::FindBytes(block, "\r\n") != TextView::npos ||
                   (after_cr_ && block.front() == '\n');
      utf8_lf_ = utf8_lf_ || utf8_crlf_ || detail::FindByte(block, '\n') != TextView::npos;
      after_cr_ = block.back() == '\r';
    }
  }
  return true;
}

// Settled once something was fed, the encoding is known and either the line end was chosen or a CR
// LF was seen, because CR LF then wins whatever follows.
bool FormatDetector::settled() const {
  const bool crlf = choice_.line_end || (encoding_ == Encoding::kGbk ? gbk_crlf_ : utf8_crlf_);
  return !at_start_ && encoding_ && crlf;
}

TextFormat FormatDetector::format(bool text_ended) const {
  TextFormat format;
  format.byte_order_mark = mark_;
  // text_ended picks the validator's verdict on the complete text over its verdict so far.
  const bool utf8 = text_ended ? utf8_.IsUtf8WithMultibyte() : utf8_.SoFarUtf8WithMultibyte();
  format.encoding = encoding_.value_or(utf8 ? Encoding::kUtf8 : Encoding::kGbk);
  const bool gbk = format.encoding == Encoding::kGbk;
  const bool crlf = gbk ? gbk_crlf_ : utf8_crlf_;
  const bool lf = gbk ? gbk_lf_ : utf8_lf_;
  format.line_end = choice_.line_end.value_or(crlf || !lf ? LineEnd::kCrLf : LineEnd::kLf);
  return format;
}

// Flags are ORed, and a GBK verdict from either part wins; after_cr_ comes from the later part
// because it describes the joined end.
void FormatDetector::Join(const FormatDetector& later) {
  if (!encoding_) {
    utf8_.Join(later.utf8_);
    if (later.encoding_ == Encoding::kGbk || !utf8_.still_valid()) encoding_ = Encoding::kGbk;
  }
  gbk_crlf_ = gbk_crlf_ || later.gbk_crlf_;
  gbk_lf_ = gbk_lf_ || later.gbk_lf_;
  utf8_crlf_ = utf8_crlf_ || later.utf8_crlf_;
  utf8_lf_ = utf8_lf_ || later.utf8_lf_;
  after_cr_ = later.after_cr_;
}

// Yields nullopt for a chosen UTF-16 encoding or an unchosen UTF-16 mark. It reads at most
// most_blocks blocks, and a read failure gives a default TextFormat rather than nullopt.
std::optional<TextFormat> StreamableFormat(const std::string& path, const FormatChoice& choice,
                                           std::size_t most_blocks) {
  if (choice.encoding == Encoding::kUtf16Le || choice.encoding == Encoding::kUtf16Be) {
    return std::nullopt;
  }
  TextBlockReader reader(path);
  FormatDetector detector(choice);
  bool ended = false;
  for (std::size_t n = 0; n < most_blocks && !detector.settled(); ++n) {
    const TextView block = reader.Next();
    ended = block.empty();
    if (ended) break;
    if (!detector.Feed(block)) return std::nullopt;
  }
  if (!reader.ok()) return TextFormat{};
  return detector.format(ended);
}

std::optional<TextFormat> FirstBlockFormat(const std::string& path, std::size_t block_bytes) {
  const SysCalls& sys = CurrentSysCalls();
  // Without waiting: a named pipe would wait here for a writer.
  const FileHandle file(sys.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
  FileStatus info;
  if (!file || sys.fstat(file.get(), &info) != 0 || info.type != FileType::kRegular) {
    return std::nullopt;
  }
  // The buffer never exceeds the file's size: a block_bytes of 65536 against a 100-byte file reads
  // 100 bytes.
  ByteBlock block(std::min(block_bytes, static_cast<std::size_t>(info.size)), '\0');
  std::size_t got = 0;
  while (got < block.size()) {
    const ssize_t r = sys.pread(file.get(), block.data() + got, block.size() - got,
                                static_cast<std::int64_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return std::nullopt;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  block.resize(got);
  const bool whole = got == static_cast<std::size_t>(info.size);
  const std::optional<Encoding> marked = EncodingOfMark(block);
  if (marked == Encoding::kUtf16Le || marked == Encoding::kUtf16Be) {
    // Dropping the half unit keeps DecodeText from taking the cut as an odd byte of the file.
    if (block.size() % 2 != 0) block.pop_back();  // half a unit cut off at the block's end
    return DecodeText(std::move(block)).format;
  }
  FormatDetector detector({});
  detector.Feed(block);
  return detector.format(whole);
}

void AppendEncoded(std::string& out, TextView working, Encoding encoding) {
  if (encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be) {
    AppendUtf16(out, working, encoding == Encoding::kUtf16Be);
  } else {
    out.append(working);
  }
}

// GBK's mark is empty, so a GBK format with byte_order_mark set adds nothing before the text.
ByteBlock EncodeText(TextView working, const TextFormat& format) {
  ByteBlock out;
  if (format.byte_order_mark) out.append(ByteOrderMark(format.encoding));
  AppendEncoded(out, working, format.encoding);
  return out;
}

}  // namespace mirelant
