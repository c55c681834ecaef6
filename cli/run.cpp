#include "run.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli_texts.h"
#include "console.h"
#include "console_host.h"
#include "mirelant/text/random.h"

namespace mirelant::cli {

namespace {

using ops::RunOutcome;

// A worker that throws must not take the process down through std::terminate;
// it counts as a run stopped with a message.
RunOutcome RunGuarded(const ops::Worker& worker, ConsoleHost& host) {
  try {
    return ops::RunWorker(worker, host);
  } catch (const std::exception& e) {
    host.ShowMessage(std::string(texts::kFailed) + e.what());
  } catch (...) {
    host.ShowMessage(texts::kFailed);
  }
  return RunOutcome::kStopped;
}

void PrintLine(std::FILE* stream, std::string_view text) {
  WriteText(stream, std::string(text) + "\n");
}

}  // namespace

ExitCode RunRequest(const Request& request) {
  // Fixed before any worker seeds, so the run's tick reads the seed throughout.
  if (request.seed) SetFixedTick(*request.seed);

  ConsoleHost host(request);
  std::vector<ops::Worker> workers = ops::PrepareOperation(request.operation, host);
  if (workers.empty()) {
    // The click-side tests refused the inputs and said why; say something if not.
    if (host.MessageCount() == 0) host.ShowMessage(texts::kNotStarted);
    return kExitStopped;
  }

  // A command line names one extract mode at most, so there is one worker: it
  // runs here, on the main thread.
  switch (RunGuarded(workers.front(), host)) {
    case RunOutcome::kDone:
      // stdout carries only results (-o -); the status is a note like any other.
      PrintLine(stderr, host.LastStatus());
      return kExitDone;
    case RunOutcome::kNoLines:
      PrintLine(stderr, texts::kNoLines);
      return kExitDone;
    case RunOutcome::kCancelled:
    case RunOutcome::kStopped:
      break;
  }
  return kExitStopped;
}

}  // namespace mirelant::cli
