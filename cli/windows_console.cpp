// The console on Windows: arguments from the wide command line (the C
// runtime splits it for wmain; shell32's splitter is not used, as loading
// that library costs a console program most of its start), texts through
// WriteConsoleW where a stream is a console, UTF-8 where it is redirected.
// windows.h first: the other system headers build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <optional>

#include "console.h"
#include "mirelant/text/unicode.h"

namespace mirelant::cli {

namespace {

// The console a stream writes to, or nothing when it is redirected.
std::optional<HANDLE> ConsoleOf(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return std::nullopt;
  return handle;
}

}  // namespace

void SetUpStandardStreams() {
  // No CR LF translation: "-" and "-o -" pass results byte for byte.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

std::vector<std::string> ProgramArguments(int argc, ArgumentChar** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    args.push_back(Utf16UnitsToUtf8(std::u16string(arg.begin(), arg.end())));
  }
  return args;
}

void WriteText(std::FILE* stream, std::string_view utf8) {
  const std::optional<HANDLE> console = ConsoleOf(stream);
  if (!console) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    return;
  }
  std::fflush(stream);
  const std::u16string units = Utf8ToUtf16Units(utf8);
  const std::wstring text(units.begin(), units.end());
  constexpr std::size_t kPiece = 8192;  // consoles take large writes unwillingly
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const auto size = static_cast<DWORD>(std::min(kPiece, text.size() - at));
    DWORD written = 0;
    if (!WriteConsoleW(*console, text.data() + at, size, &written, nullptr)) return;
  }
}

std::string_view ConsoleHelp() {
  return R"(
Windows 控制台：
  帮助、消息和用时在控制台中按 Unicode 显示，与代码页无关；标准输出或标准错误
  重定向到文件或管道时写为 UTF-8（换行为 LF）。标准输入和标准输出按二进制
  读写：-o - 写出的结果与写入文件的字节相同。
)";
}

}  // namespace mirelant::cli
