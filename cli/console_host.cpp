/*
 * Answers a command-line run's questions from its request: controls give the typed UTF-8 text, or
 * GBK on demand, and output formats fall back to defaults; messages and status share one mutex.
 */
#include "console_host.h"

#include <cstdio>

#include "console.h"
#include "mirelant/text/gbk.h"

namespace mirelant::cli {

std::optional<Text> ConsoleHost::ControlText(ops::Control control) {
  return Utf8ToGbk(ControlUtf8(control));
}

std::string ConsoleHost::ControlUtf8(ops::Control control) {
  const auto it = request_.controls.find(control);
  return it == request_.controls.end() ? std::string() : it->second;
}

// An unset encoding or line end falls back to GBK and CRLF.
TextFormat ConsoleHost::GeneratedFormat() {
  return TextFormat{request_.format.encoding.value_or(Encoding::kGbk), false,
                    request_.format.line_end.value_or(LineEnd::kCrLf)};
}

void ConsoleHost::ShowMessage(std::string_view message) {
  std::lock_guard lock(mutex_);
  // Counted and flushed under the lock, so concurrent workers' messages do not interleave.
  ++messages_;
  WriteText(stderr, std::string(message) + "\n");
  std::fflush(stderr);
}

void ConsoleHost::SetStatus(std::string_view status) {
  std::lock_guard lock(mutex_);
  status_ = std::string(status);
}

std::string ConsoleHost::LastStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}

std::size_t ConsoleHost::MessageCount() {
  std::lock_guard lock(mutex_);
  return messages_;
}

}  // namespace mirelant::cli
