#pragma once
// Starting another program from a test and waiting for it, on Linux and on
// Windows: its standard output and standard error go to files, its standard
// input is the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace mirelant::test {

#if defined(_WIN32)
namespace run_detail {

inline std::wstring Wide(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// One argument as the C runtime reads it back from a command line.
inline std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  return quoted + L"\"";
}

inline HANDLE CreateOutput(const std::string& path) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline int Run(std::wstring command_line, const std::string& out_path,
               const std::string& err_path) {
  PROCESS_INFORMATION process{};
  DWORD error = 0;
  // Wine now and then fails to start a process under load with an internal
  // error (1359) that a second try does not meet: the start is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const HANDLE out = CreateOutput(out_path);
    const HANDLE err = CreateOutput(err_path);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    const bool started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process) != 0;
    error = started ? 0 : GetLastError();
    CloseHandle(out);
    CloseHandle(err);
    if (error != ERROR_INTERNAL_ERROR) break;
  }
  if (error != 0) {
    ADD_FAILURE() << "cannot start a program: error " << error;
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  const bool exited = GetExitCodeProcess(process.hProcess, &code) != 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exited ? static_cast<int>(code) : -1;
}

}  // namespace run_detail

// The path a test builds for a program of the build (given as the build
// names it), as this system starts it.
inline std::string ProgramPath(const std::string& built) {
  return std::filesystem::absolute(std::filesystem::path(built)).make_preferred().string();
}

// Runs args[0] with the arguments after it; its exit status, or -1.
inline int RunProgram(const std::vector<std::string>& args, const std::string& out_path,
                      const std::string& err_path) {
  std::wstring line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += L' ';
    line += run_detail::Quoted(run_detail::Wide(arg));
  }
  return run_detail::Run(line, out_path, err_path);
}

// Runs a command line of the system's shell: cmd on Windows.
inline int RunShellLine(const std::string& line, const std::string& out_path,
                        const std::string& err_path) {
  return run_detail::Run(L"cmd /d /s /c \"" + run_detail::Wide(line) + L"\"", out_path, err_path);
}
#else
inline std::string ProgramPath(const std::string& built) { return built; }

inline int RunProgram(std::vector<std::string> args, const std::string& out_path,
                      const std::string& err_path) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << args[0];
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a command line of the system's shell: sh on Linux.
inline int RunShellLine(const std::string& line, const std::string& out_path,
                        const std::string& err_path) {
  return RunProgram({"/bin/sh", "-c", line}, out_path, err_path);
}
#endif

}  // namespace mirelant::test
