#pragma once
// Building blocks of the worker course that every operation shares.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirelant/ops/host.h"
#include "mirelant/ops/runner.h"
#include "mirelant/text/files.h"
#include "mirelant/text/lines.h"

namespace mirelant::ops {

// Shows msg followed by detail (a path, say) as one message.
void ShowMessage(Host& host, std::string_view msg, std::string_view detail = {});

// Reads path whole and turns it into the working text in the format the host
// chose or the bytes show (mark off, UTF-16 as UTF-8, cut at its first NUL),
// and tells the host that format. On failure shows "无法读取文件：" and the
// path, or the out-of-memory message, and gives nothing.
std::optional<DecodedText> ReadInputText(Host& host, const std::string& path);

// The output of one run: an atomic writer that reports its own failure once
// with "无法写入文件：" and the path. It writes in a format: the mark first
// when the format has one, every piece of working text in its encoding, every
// line followed by its line end.
class OutputFile {
 public:
  OutputFile(Host& host, std::string path, const TextFormat& format = {});

  bool ok() const { return writer_.ok(); }
  const TextFormat& format() const { return format_; }
  Encoding working() const { return WorkingEncoding(format_.encoding); }
  // Pieces must end where characters end.
  bool Append(std::string_view text);
  bool AppendLine(std::string_view line);
  // Puts the file in place; false (after the message) when that failed.
  bool Commit() { return Check(writer_.Commit()); }

  // The result was cut at the output line limit with lines left over.
  void MarkCut() { cut_ = true; }
  bool cut() const { return cut_; }

 private:
  bool Check(bool ok);

  Host& host_;
  AtomicFileWriter writer_;
  TextFormat format_;
  bool utf16_;           // pieces are converted; otherwise they go out as they are
  std::string encoded_;  // a piece in UTF-16
  bool reported_ = false;
  bool cut_ = false;
};

// Commits out and shows the closing status (prefix and the seconds since
// start_ms); then, when the result was cut at the line limit, says so.
RunOutcome FinishOutput(Host& host, OutputFile& out, std::string_view prefix,
                        std::int64_t start_ms);

// A control's text in a working encoding: as GBK (nothing when GBK cannot
// hold it) or as typed (UTF-8).
std::optional<Text> ControlTextIn(Host& host, Control control, Encoding working);

// A control's text in a working encoding, re-read from the host only after
// the control changed. Edits made during a run take effect from the next read on.
class WatchedText {
 public:
  WatchedText(Host& host, Control control, Encoding working = Encoding::kGbk)
      : host_(host), control_(control), working_(working) {}

  // Refreshes from the host when the control changed; true when the text is
  // new since the last call (always on the first). False from ok() when the
  // text could not be converted to GBK.
  bool Refresh();
  bool ok() const { return ok_; }
  const Text& text() const { return text_; }

 private:
  Host& host_;
  Control control_;
  Encoding working_;
  std::uint64_t version_ = 0;
  bool read_ = false;
  bool ok_ = true;
  Text text_;
};

// Reads a control once; on a text GBK cannot hold shows the message and gives nothing.
std::optional<Text> ReadControl(Host& host, Control control, Encoding working = Encoding::kGbk);

// Whether a control holds any text, whatever the encoding of the input.
bool ControlFilled(Host& host, Control control);

// TextToInt of a count box, or nothing when it is below 1 (after showing
// below_one) or not a text GBK can hold (after its message).
std::optional<std::int32_t> ReadPositiveCount(Host& host, Control control,
                                              std::string_view below_one);

// Runs body, turning an exhausted memory into the out-of-memory message.
RunOutcome GuardMemory(Host& host, const std::function<RunOutcome()>& body);

// The start of every run that asks where to save: the save dialog (a cancel
// ends the run), then check, the worker-side tests (may be empty; false when it
// stopped the run after its message), then body with the chosen path under
// GuardMemory.
using RunCheck = std::function<bool(Host&)>;
using RunBody = std::function<RunOutcome(const std::string& output_path)>;
RunOutcome RunAfterSaveDialog(Host& host, const RunCheck& check, const RunBody& body);

// The course of an operation over the lines of its input file: the start
// above, reading, the reading status, then process with the working text (in
// any format; never empty: an empty text ends the run as one without lines) and
// the output file (in the input's format), which process walks in
// out.format(), and FinishOutput. process returns false when it stopped the run
// (output discarded); it marks the output cut when it left lines out.
using TextProcess = std::function<bool(TextView, OutputFile&)>;
RunOutcome RunTextCourse(Host& host, const RunCheck& check, const TextProcess& process);

}  // namespace mirelant::ops
