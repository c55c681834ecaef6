#pragma once
// Turns the command line into a Request. Marks and rules (arguments, and a
// rules file in any text format) are kept as UTF-8; the run uses them in its
// input's encoding. When that is GBK (forced, generate's default, or an input
// file that reads as GBK), a text GBK cannot hold is refused here, never
// replaced by '?'. --encoding and --eol set the format. Paths and the numbers of
// --parts and --count are passed on as typed, except "-": as INPUT it names
// standard input, as OUTPUT standard output (refused where the subcommand
// needs a real path beside which it writes, or a folder).

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "request.h"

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

using ParseResult = std::variant<Request, HelpRequest, VersionRequest, ParseFailure>;

// args are the arguments after the program name.
ParseResult ParseArguments(std::span<const std::string_view> args);

}  // namespace mirelant::cli
