#include "console_observer.h"

#include <cstdio>

namespace mirelant::cli {

void ConsoleObserver::ShowMessage(std::string_view message) {
  std::lock_guard lock(mutex_);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void ConsoleObserver::SetStatus(std::string_view status) {
  std::lock_guard lock(mutex_);
  status_ = std::string(status);
}

std::string ConsoleObserver::LastStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}

}  // namespace mirelant::cli
