#pragma once
// The format of a text file: its encoding, whether it starts with a byte-order
// mark, and its line end. A run detects it from the input's bytes (or takes
// what the user forced), works on a text in GBK or UTF-8 without the mark, and
// writes its output back in the same format.
//
// Detection, per file:
// - a byte-order mark: EF BB BF is UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE;
// - otherwise the text before the first NUL is UTF-8 when it is valid UTF-8
//   holding at least one multi-byte sequence, and GBK in every other case (so
//   a pure-ASCII file is GBK);
// - the line end is CR LF when the text holds a CR LF where a character
//   starts, else LF when it holds an LF there, else CR LF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mirelant/text/encoding.h"
#include "mirelant/text/text.h"
#include "mirelant/text/unicode.h"

namespace mirelant {

struct TextFormat {
  Encoding encoding = Encoding::kGbk;
  bool byte_order_mark = false;
  LineEnd line_end = LineEnd::kCrLf;

  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// What the user asked for; nothing means detect it.
struct FormatChoice {
  std::optional<Encoding> encoding;
  std::optional<LineEnd> line_end;
};

// The byte-order mark of an encoding (empty for GBK).
std::string_view ByteOrderMark(Encoding encoding);

// For the user: "GBK · CR LF", "UTF-8 · LF", "UTF-8 BOM · CR LF", "UTF-16 LE · CR LF".
std::string FormatName(const TextFormat& format);

// The line end a working text shows, by the rule above.
LineEnd DetectLineEnd(TextView text, Encoding working);

// A file's text ready to work on, and the format to write results in.
struct DecodedText {
  Text text;  // GBK or UTF-8 (WorkingEncoding), no mark, no NUL
  TextFormat format;
  // Where the file's bytes held the NUL the text ends before: its offset from
  // the file's first byte (the mark counted); nothing when it held none.
  std::optional<std::int64_t> nul_at;
  // A UTF-16 file with an odd byte count and no NUL: its last byte, which
  // makes no character, is not in the text. (After a NUL it is part of what
  // the cut left out.)
  std::optional<char> odd_byte;
};

// Detects the format of bytes (each part the choice leaves open) and turns them
// into the working text: the mark is taken off, UTF-16 becomes UTF-8, and the
// text ends before its first NUL. Forcing an encoding still takes off that
// encoding's own mark; forced GBK keeps every byte as it is.
DecodedText DecodeText(ByteBlock bytes, const FormatChoice& choice = {});

// Detection by the rules above over a text that comes a block at a time, as
// TextBlockReader hands it out (what the choice leaves open is detected). A
// detector of a stretch further on, begun at a line start, may run beside the
// one of the text before it and be joined to it after.
class FormatDetector {
 public:
  // at_file_start: the first block fed starts the file (a mark may stand there).
  explicit FormatDetector(const FormatChoice& choice, bool at_file_start = true);

  // Takes in the next block; false when the file must be decoded (UTF-16).
  bool Feed(TextView block);
  // Whether nothing later can change the format (a GBK file with CR LF, say,
  // after its first lines).
  bool settled() const;
  // The format the blocks fed so far show: the file's, once all were fed
  // (text_ended); else a guess, in which a character cut at the end is no
  // fault.
  TextFormat format(bool text_ended = true) const;
  // Takes in what the detector of the stretch right after this one saw.
  void Join(const FormatDetector& later);

 private:
  FormatChoice choice_;
  bool at_start_;
  bool mark_ = false;
  std::optional<Encoding> encoding_;  // once settled
  Utf8Checker utf8_;
  // Line ends where a character starts, as each encoding pairs the bytes. The
  // blocks start where GBK characters start and keep GBK's CR LF whole; a CR
  // LF of UTF-8 may stand across two of them.
  bool gbk_crlf_ = false, gbk_lf_ = false, utf8_crlf_ = false, utf8_lf_ = false;
  bool after_cr_ = false;  // the last block ended in a CR
};

// The format of a file by the rules above when its bytes are worked on as they
// stand: GBK or UTF-8, the text after the mark of its encoding, if any.
// Nothing when it must be decoded (UTF-16). Read a block at a time, so that
// memory stays at a block, and no further than the format is settled, or than
// most_blocks: then the format the blocks read show (the mark and UTF-16 are
// seen in the first). A file that cannot be read counts as GBK with CR LF (its
// next reader tells the failure).
std::optional<TextFormat> StreamableFormat(const std::string& path, const FormatChoice& choice,
                                           std::size_t most_blocks = SIZE_MAX);

// The format the first block_bytes of the regular file at path show, by the
// rules above (UTF-16 too): the file's own when it is no longer, else a
// guess that the rest of the file may prove wrong (a GBK byte far on in a
// UTF-8 text, say). Nothing when path names no regular file (a pipe is not
// opened to wait for a writer) or it cannot be read. Reads only that block:
// for telling the user what a file looks like before a run reads it.
std::optional<TextFormat> FirstBlockFormat(const std::string& path,
                                           std::size_t block_bytes = std::size_t{1} << 20);

// Appends the bytes of a piece of working text in the given encoding (a copy,
// or UTF-16 of it). Pieces must end where characters end.
void AppendEncoded(std::string& out, TextView working, Encoding encoding);

// The whole file a working text makes: the mark when the format has one, the
// text in its encoding.
ByteBlock EncodeText(TextView working, const TextFormat& format);

}  // namespace mirelant
