// mirelant-cli: parse the command line, then run the operation or explain why not.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "args.h"
#include "cli_texts.h"
#include "console.h"
#include "mirelant/text/files.h"
#include "mirelant/text/syscalls.h"
#include "run.h"
#include "usage.h"

namespace {

using namespace mirelant::cli;

void Print(std::FILE* stream, std::string_view text) { WriteText(stream, text); }

// Dispatches on the parse result. Help and version go to stdout with exit 0. A parse failure goes
// to stderr with its own exit code. Anything else is run.
int Main(const std::vector<std::string_view>& args) {
  ParseResult parsed = ParseArguments(args);
  if (std::holds_alternative<HelpRequest>(parsed)) {
    Print(stdout, HelpText() + std::string(ConsoleHelp()));
    return kExitDone;
  }
  if (std::holds_alternative<VersionRequest>(parsed)) {
    Print(stdout,
          std::string(texts::kProgram) + " " + MIRELANT_VERSION + " (" MIRELANT_SYSTEM ")\n");
    return kExitDone;
  }
  if (const auto* failure = std::get_if<ParseFailure>(&parsed)) {
    Print(stderr, std::string(texts::kProgram) + ": " + failure->message + "\n");
    // Only usage errors get the synopsis; other failures show just their message.
    if (failure->exit_code == kExitUsage) {
      Print(stderr,
            "用法：\n" + Synopsis(failure->subcommand) + std::string(texts::kSeeHelp) + "\n");
    }
    return failure->exit_code;
  }
  // The remaining alternative must be the request; std::get throws otherwise, and Start reports
  // that.
  return RunRequest(std::get<mirelant::ops::RunRequest>(parsed));
}

// Signals are handled and streams set up before anything is written. Any exception from argument
// conversion or Main ends the run with kFailed and exit 1.
int Start(int argc, ArgumentChar** argv) {
  mirelant::IgnoreFileSizeSignal();
  mirelant::CleanUpOnEndingSignals();
  SetUpStandardStreams();
  try {
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    // The views point into args, which outlives the call.
    return Main(std::vector<std::string_view>(args.begin(), args.end()));
  } catch (const std::exception& e) {
    Print(stderr, std::string(texts::kFailed) + e.what() + "\n");
  }
  return kExitStopped;
}

}  // namespace

#if defined(_WIN32)
// Linked with -municode: the C runtime passes the arguments of the wide
// command line.
int wmain(int argc, wchar_t** argv) { return Start(argc, argv); }
#else
int main(int argc, char** argv) { return Start(argc, argv); }
#endif
