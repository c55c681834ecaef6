#pragma once
// Turns the command line into a run request, by the operation catalogue: its
// records name the subcommands, their positional arguments and options, and
// their option's apply functions fill the request. Marks and rules (arguments,
// and a rules file in any text format) are kept as UTF-8; the run uses them in
// its input's encoding. When that is GBK (forced, generate's default, or an
// input file that reads as GBK), a text GBK cannot hold is refused here, naming
// the option it came from, never replaced by '?'.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "exit_code.h"
#include "mirelant/ops/request.h"

namespace mirelant::cli {

// --help or -h was given.
struct HelpRequest {};

// --version or -V was given.
struct VersionRequest {};

// The command line cannot be run. A usage error names the subcommand (empty
// when it is unknown) so that its usage can be shown.
struct ParseFailure {
  ExitCode exit_code = kExitUsage;
  std::string message;     // UTF-8, without the program name
  std::string subcommand;  // for the usage hint
};

using ParseResult = std::variant<ops::RunRequest, HelpRequest, VersionRequest, ParseFailure>;

// args are the arguments after the program name.
ParseResult ParseArguments(std::span<const std::string_view> args);

}  // namespace mirelant::cli
