#pragma once
// How the program meets its console: its arguments as UTF-8, and the texts it
// shows (help, messages, the closing status) written to stdout or stderr.
// On Linux both are bytes as they come (console.cpp). On Windows
// (windows_console.cpp) the arguments come from the wide command line, a text
// for a console goes through the console's wide calls, so it reads right
// whatever the console's code page, and a redirected stream carries UTF-8;
// standard input and output are binary there, so results pass unchanged.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace mirelant::cli {

// Makes the standard streams carry bytes unchanged. Call it first thing.
void SetUpStandardStreams();

// What the C runtime hands main its arguments in: bytes on Linux; on Windows
// UTF-16, split from the wide command line by the runtime's own rules (the
// program starts at wmain there).
#if defined(_WIN32)
using ArgumentChar = wchar_t;
#else
using ArgumentChar = char;
#endif

// The arguments after the program's name, as UTF-8.
std::vector<std::string> ProgramArguments(int argc, ArgumentChar** argv);

// Writes UTF-8 text to stream (stdout or stderr).
void WriteText(std::FILE* stream, std::string_view utf8);

// What --help adds about how texts reach this system's console; empty on Linux.
std::string_view ConsoleHelp();

}  // namespace mirelant::cli
