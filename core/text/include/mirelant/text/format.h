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

#include <optional>
#include <string>
#include <string_view>

#include "mirelant/text/encoding.h"
#include "mirelant/text/text.h"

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
};

// Detects the format of bytes (each part the choice leaves open) and turns them
// into the working text: the mark is taken off, UTF-16 becomes UTF-8, and the
// text ends before its first NUL. Forcing an encoding still takes off that
// encoding's own mark; forced GBK keeps every byte as it is.
DecodedText DecodeText(ByteBlock bytes, const FormatChoice& choice = {});

// The format of a file by the rules above (what the choice leaves open
// detected) when its bytes are worked on as they stand: GBK or UTF-8, the
// text after the mark of its encoding, if any. Nothing when it must be decoded
// (UTF-16). Found a block at a time, so that memory stays at a block; stops
// reading as soon as the format is settled (a GBK file with CR LF, say, after
// its first lines). A file that cannot be read counts as GBK with CR LF (its
// next reader tells the failure).
std::optional<TextFormat> StreamableFormat(const std::string& path, const FormatChoice& choice);

// Appends the bytes of a piece of working text in the given encoding (a copy,
// or UTF-16 of it). Pieces must end where characters end.
void AppendEncoded(std::string& out, TextView working, Encoding encoding);

// The whole file a working text makes: the mark when the format has one, the
// text in its encoding.
ByteBlock EncodeText(TextView working, const TextFormat& format);

}  // namespace mirelant
