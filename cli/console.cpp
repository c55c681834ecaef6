/*
 * Linux console handling: the streams need no setup, arguments are taken as bytes after argv[0],
 * and text is written unchanged.
 */
#include "console.h"

namespace mirelant::cli {

void SetUpStandardStreams() {}

std::vector<std::string> ProgramArguments(int argc, ArgumentChar** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void WriteText(std::FILE* stream, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

std::string_view ConsoleHelp() { return {}; }

}  // namespace mirelant::cli
