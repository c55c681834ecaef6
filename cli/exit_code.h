#pragma once
// The exit status of mirelant-cli.

namespace mirelant::cli {

enum ExitCode : int {
  kExitDone = 0,     // finished (also when the input had no lines)
  kExitStopped = 1,  // the run stopped with a message
  kExitUsage = 2,    // the command line was wrong
};

}  // namespace mirelant::cli
