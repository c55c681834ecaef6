#include "run.h"

#include <cstdio>
#include <exception>
#include <string>

#include "cli_texts.h"
#include "console.h"
#include "console_observer.h"
#include "mirelant/ops/catalogue.h"

namespace mirelant::cli {

namespace {

using ops::RunOutcome;

// A run that throws must not take the process down through std::terminate;
// it counts as a run stopped with a message.
RunOutcome RunGuarded(const ops::RunRequest& request, ConsoleObserver& observer) {
  try {
    return ops::RunOperation(request, observer);
  } catch (const std::exception& e) {
    observer.ShowMessage(std::string(texts::kFailed) + e.what());
  } catch (...) {
    observer.ShowMessage(texts::kFailed);
  }
  return RunOutcome::kStopped;
}

void PrintLine(std::FILE* stream, std::string_view text) {
  WriteText(stream, std::string(text) + "\n");
}

}  // namespace

ExitCode RunRequest(const ops::RunRequest& request) {
  if (const std::optional<std::string_view> refusal = ops::RefusalOf(request)) {
    PrintLine(stderr, *refusal);
    return kExitStopped;
  }
  ConsoleObserver observer(ProgressLineFor(request));
  const RunOutcome outcome = RunGuarded(request, observer);
  observer.EndProgress();
  // --quiet keeps only what went wrong (the messages).
  const bool notes = request.verbosity != ops::Verbosity::kQuiet;
  switch (outcome) {
    case RunOutcome::kDone:
      // stdout carries only results (-o -); the status is a note like any other.
      if (notes) PrintLine(stderr, observer.LastStatus());
      return kExitDone;
    case RunOutcome::kNoLines:
      if (notes) PrintLine(stderr, texts::kNoLines);
      return kExitDone;
    case RunOutcome::kCancelled:
    case RunOutcome::kStopped:
      break;
  }
  return kExitStopped;
}

}  // namespace mirelant::cli
