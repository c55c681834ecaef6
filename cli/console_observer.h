#pragma once
// What a command-line run tells: messages go to stderr as they come, and the
// status is kept for the end of the run. There is no save dialog (the request
// names its output) and nothing to stop.

#include <mutex>
#include <string>
#include <string_view>

#include "mirelant/ops/observer.h"

namespace mirelant::cli {

class ConsoleObserver : public ops::RunObserver {
 public:
  void ShowMessage(std::string_view message) override;
  void SetStatus(std::string_view status) override;

  std::string LastStatus();

 private:
  std::mutex mutex_;
  std::string status_;
};

}  // namespace mirelant::cli
