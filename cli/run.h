#pragma once
// Runs a parsed request through the core and tells the exit status.

#include "exit_code.h"
#include "mirelant/ops/request.h"

namespace mirelant::cli {

// The tests before a run (their message on stderr, exit 1), then the run on
// the calling thread. Prints the closing status on stderr when it is done.
ExitCode RunRequest(const ops::RunRequest& request);

}  // namespace mirelant::cli
