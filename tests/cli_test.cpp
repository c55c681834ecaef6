// mirelant-cli end to end: the built program is run on temporary folders and
// judged by its exit status, what it prints and the bytes it leaves behind.
// In arguments and expectations "@name" stands for the path of name in the
// run's folder. GBK bytes are written as \x escapes (中 is 0xD6 0xD0).
// Command lines for a shell are given for sh and for Windows' cmd.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "run_program.h"
#include "temp_dir.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace mirelant::test {
namespace {

struct Result {
  int exit_code = -1;
  std::string out, err;
};

class CliTest : public testing::Test {
 protected:
  // Replaces every "@name" by the path of name in the run's folder.
  std::string At(const std::string& text) const {
    std::string s;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '@') {
        s += text[i];
        continue;
      }
      std::size_t end = text.find_first_of(" \r\n", i + 1);
      if (end == std::string::npos) end = text.size();
      s += dir_.Path(text.substr(i + 1, end - i - 1));
      i = end - 1;
    }
    return s;
  }

  void Put(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, bytes] : files) WriteFile(dir_.Path(name), bytes);
  }

  Result Run(const std::vector<std::string>& args) const {
    std::vector<std::string> full = {Cli()};
    for (const std::string& a : args) full.push_back(At(a));
    return Captured(
        [&](const std::string& out, const std::string& err) { return RunProgram(full, out, err); });
  }

  // Runs a command line of the system's shell, given for sh and for cmd;
  // "CLI" in it stands for the program's path.
  Result RunShell(const std::string& sh, const std::string& cmd) const {
    std::string line = At(kWindows ? cmd : sh);
    const std::string cli = kWindows ? "\"" + Cli() + "\"" : Cli();
    for (std::size_t at; (at = line.find("CLI")) != std::string::npos;) line.replace(at, 3, cli);
    return Captured([&](const std::string& out, const std::string& err) {
      return RunShellLine(line, out, err);
    });
  }

  // What start printed into the files it was given for stdout and stderr,
  // and the exit status it gave back.
  template <typename Start>
  Result Captured(const Start& start) const {
    const std::string out_path = io_.Path("stdout"), err_path = io_.Path("stderr");
    Result r;
    r.exit_code = start(out_path, err_path);
    r.out = ReadFile(out_path);
    r.err = ReadFile(err_path);
    return r;
  }

  // A command line both shells read alike.
  Result RunShell(const std::string& line) const { return RunShell(line, line); }

  static std::string Cli() { return ProgramPath(MIRELANT_CLI_PATH); }

#if !defined(_WIN32)
  // Runs the program with stderr on a terminal (a pseudo-terminal, which turns
  // each LF into CR LF as a terminal shows it): err is what the terminal got.
  Result RunOnTerminal(const std::vector<std::string>& args) const {
    Result r;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return r;
    }
    std::vector<std::string> full = {MIRELANT_CLI_PATH};
    for (const std::string& a : args) full.push_back(At(a));
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_path = io_.Path("stdout");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, ptsname(master), O_RDWR | O_NOCTTY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      close(master);
      return r;
    }
    // Read as the program writes, until its end of the terminal is closed.
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;  // EIO: the program has closed the terminal
      r.err.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    r.out = ReadFile(out_path);
    return r;
  }
#endif

  TempDir dir_;  // the files of a run
  TempDir io_;   // captured stdout and stderr, kept out of merged trees
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "output does not end in CR LF";
  return lines;
}

constexpr const char* kDone = "文本处理完毕  共用时间：0秒\n";
constexpr const char* kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, which GBK cannot hold

struct RunCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::vector<std::string> args;
  int exit_code;
  std::string out;  // a fragment of stdout ("" when it must be empty)
  std::string err;  // a fragment of stderr ("" when it must be empty)
  // Files to check afterwards: their whole bytes, or nothing when they must not exist.
  std::vector<std::pair<std::string, std::optional<std::string>>> outputs;
};

class CliRunTest : public CliTest {
 protected:
  // Runs every case in an emptied folder of its own.
  void RunTable(const std::vector<RunCase>& cases) {
    for (const RunCase& c : cases) {
      SCOPED_TRACE(c.name);
      std::filesystem::remove_all(dir_.path());
      std::filesystem::create_directories(dir_.path());
      Put(c.files);
      const Result r = Run(c.args);
      EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
      ExpectFragment(r.out, c.out);
      ExpectFragment(r.err, c.err);
      for (const auto& [name, bytes] : c.outputs) {
        SCOPED_TRACE(name);
        if (bytes) {
          EXPECT_EQ(ReadFile(dir_.Path(name)), *bytes);
        } else {
          EXPECT_FALSE(Exists(dir_.Path(name)));
        }
      }
    }
  }

  void ExpectFragment(const std::string& printed, const std::string& fragment) const {
    if (fragment.empty()) {
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_NE(printed.find(At(fragment)), std::string::npos) << printed;
    }
  }
};

using Out = std::optional<std::string>;
const Out kAbsent = std::nullopt;

TEST_F(CliRunTest, Runs) {
  // clang-format off
  RunTable({
      {"dedup keeps first occurrences and ends every line in CR LF",
       {{"in.txt", "b\r\na\r\nb"}},
       {"dedup", "@in.txt", "-o", "@out.txt"},
       0, "", kDone,
       {{"out.txt", "b\r\na\r\n"}}},
      {"options may come before the input",
       {{"in.txt", "x\r\n"}},
       {"dedup", "-o", "@out.txt", "@in.txt"},
       0, "", kDone,
       {{"out.txt", "x\r\n"}}},
      // With the tick fixed at 0 and the offset at 0 the generator starts from
      // state 0 and picks positions 3, 1, 1, 1.
      {"shuffle --seed 0 is the known order",
       {{"in.txt", "a\r\nb\r\nc\r\nd\r\n"}},
       {"shuffle", "@in.txt", "-o", "@out.txt", "--seed", "0"},
       0, "", kDone,
       {{"out.txt", "c\r\na\r\nb\r\nd\r\n"}}},
      {"same path in and out replaces the input only once it is read",
       {{"in.txt", "x\r\ny\r\nx\r\n"}},
       {"dedup", "@in.txt", "-o", "@in.txt"},
       0, "", kDone,
       {{"in.txt", "x\r\ny\r\n"}}},
      {"missing input",
       {},
       {"dedup", "@missing.txt", "-o", "@out.txt"},
       1, "", "无法读取文件：@missing.txt\n没有这个文件\n",
       {{"out.txt", kAbsent}}},
      {"a folder as the input",
       {{"sub/x.txt", "x"}},
       {"shuffle", "@sub", "-o", "@out.txt"},
       1, "", "无法读取文件：@sub\n是一个文件夹\n",
       {{"out.txt", kAbsent}}},
      {"unwritable output",
       {{"in.txt", "a\r\n"}},
       {"dedup", "@in.txt", "-o", "@no/such/out.txt"},
       1, "", "无法写入文件：@no/such/out.txt\n没有这个文件夹\n",
       {{"no/such/out.txt", kAbsent}}},
      {"empty input writes nothing and says so",
       {{"empty.txt", ""}},
       {"dedup", "@empty.txt", "-o", "@out.txt"},
       0, "", "输入没有任何行，未写入输出文件",
       {{"out.txt", kAbsent}}},
      {"an input that starts with NUL has no lines",
       {{"nul.txt", std::string("\0a\r\n", 4)}},
       {"shuffle", "@nul.txt", "-o", "@out.txt"},
       0, "", "输入没有任何行",
       {{"out.txt", kAbsent}}},
      {"an existing output is kept when the run stops",
       {{"out.txt", "old"}},
       {"dedup", "@missing.txt", "-o", "@out.txt"},
       1, "", "无法读取文件：",
       {{"out.txt", "old"}}},
      {"a UTF-8 mark is converted to GBK",
       {{"in.txt",
         "a\xD6\xD0"
         "b\r\nno mark\r\n\xD6\xD0\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--left", "中"},
       0, "", kDone,
       {{"out.txt", "a\r\n\r\n\r\n"}}},
      {"extract between two marks",
       {{"in.txt", "key=value=more\r\nx[1]y\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--between", "=", "="},
       0, "", kDone,
       {{"out.txt", "value\r\n\r\n"}}},
      {"extract right of the last mark",
       {{"in.txt", "key=value=more\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--right", "="},
       0, "", kDone,
       {{"out.txt", "more\r\n"}}},
      {"an empty mark is a usage error naming the option, not the window's message",
       {{"in.txt", "a\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--left", ""},
       2, "", "mirelant-cli: --left 不能为空\n",
       {{"out.txt", kAbsent}}},
      {"a mark GBK cannot hold is refused, naming the option",
       {{"in.txt", "a\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--right", std::string("x") + kEmoji},
       2, "", "参数中有无法用GBK编码表示的文字：--right",
       {{"out.txt", kAbsent}}},
      // CR LF line ends, an empty rule inside (no effect), a UTF-8 rule, and a
      // final line break that adds no rule.
      {"rules file",
       {{"in.txt", "ab\xD6\xD0\r\n"}, {"rules.txt", "a|b\r\n\r\nb|c\r\n中|x\r\n"}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rules", "@rules.txt"},
       0, "", kDone,
       {{"out.txt", "ccx\r\n"}}},
      {"rules file with LF line ends and a byte order mark",
       {{"in.txt", "ab"},
        {"rules.txt",
         "\xEF\xBB\xBF"
         "b|c\na|b"}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rules", "@rules.txt"},
       0, "", kDone,
       {{"out.txt", "bc"}}},
      {"rules apply in the order given",
       {{"in.txt", "ab"}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rule", "a|b", "--rule", "b|c"},
       0, "", kDone,
       {{"out.txt", "cc"}}},
      {"a rules line GBK cannot hold is refused with its line number",
       {{"in.txt", "a"}, {"rules.txt", std::string("a|b\r\nx|") + kEmoji + "\r\n"}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rules", "@rules.txt"},
       2, "", "--rules 文件第 2 行",
       {{"out.txt", kAbsent}}},
      {"a missing rules file",
       {{"in.txt", "a"}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rules", "@none.txt"},
       1, "", "无法读取文件：@none.txt\n没有这个文件\n",
       {{"out.txt", kAbsent}}},
      {"split writes its parts beside the input",
       {{"in.txt", "a\r\nb\r\nc\r\nd"}},
       {"split", "@in.txt", "--parts", "3"},
       0, "", kDone,
       {{"in.txt.bak1.txt", "a\r\nb\r\n"},
        {"in.txt.bak2.txt", "c\r\n"},
        {"in.txt.bak3.txt", "d\r\n"},
        {"in.txt.bak4.txt", kAbsent}}},
      {"merge joins the tree breadth first",
       {{"t/a.txt", "1\r\n"}, {"t/s/u/c.txt", "3"}, {"t/s/b.txt", "2\r\n"}},
       {"merge", "@t", "-o", "@out.txt"},
       0, "", kDone,
       {{"out.txt", "1\r\n2\r\n3"}}},
      {"generate copies a rule without placeholders",
       {},
       {"generate", "-o", "@out.txt", "--rule", "  ab ", "--count", "3"},
       0, "", "文本生成完毕  共用时间：0秒\n",
       {{"out.txt", "ab\r\nab\r\nab\r\n"}}},
      {"dedup keeps the last occurrences, with their counts",
       {{"in.txt", "b\r\na\r\nB\r\nc"}},
       {"dedup", "@in.txt", "-o", "@out.txt", "--keep", "last", "--count", "--ignore-case"},
       0, "", kDone,
       {{"out.txt", "a\t1\r\nB\t2\r\nc\t1\r\n"}}},
      {"dedup keeps only the single lines, blanks at their ends aside",
       {{"in.txt", "b\r\na\r\n b\t\r\nc"}},
       {"dedup", "@in.txt", "-o", "@out.txt", "--keep", "single", "--trim"},
       0, "", kDone,
       {{"out.txt", "a\r\nc\r\n"}}},
      // A GBK blacklist with CR LF taken out of a UTF-8 list with LF: the
      // output keeps the list's format.
      {"subtract a GBK list from a UTF-8 one",
       {{"list.txt", "苹果\n香蕉\nApple\n梨\n苹果\n"}, {"black.txt", "\xC6\xBB\xB9\xFB\r\napple\r\n"}},
       {"subtract", "@list.txt", "@black.txt", "-o", "@out.txt", "--ignore-case"},
       0, "", kDone,
       {{"out.txt", "香蕉\n梨\n"}}},
      {"intersect keeps the input's repeats when asked",
       {{"list.txt", "a\r\nb\r\na\r\n"}, {"other.txt", "a\r\n"}},
       {"intersect", "@list.txt", "@other.txt", "-o", "@out.txt", "--keep-duplicates"},
       0, "", kDone,
       {{"out.txt", "a\r\na\r\n"}}},
      {"an other file that cannot be read",
       {{"list.txt", "a\r\n"}, {"out.txt", "old"}},
       {"subtract", "@list.txt", "@missing.txt", "-o", "@out.txt"},
       1, "", "无法读取文件：@missing.txt\n",
       {{"out.txt", "old"}}},
  });
  // clang-format on
}

// The issue's six lines in UTF-8 with CR LF: 中文测试行 is 15 bytes, so read as
// GBK its last byte would take the CR and two lines would run together.
const std::string kUtf8Sample = "张三=1\r\n张三=1\r\n李四\r\n王五\r\n中文测试行\r\n中文测试行\r\n";

TEST_F(CliRunTest, TextFormats) {
  const std::string utf16_rules(
      "\xFF\xFE"
      "\x20\x5F|\0Z\0",
      8);  // 张|Z in UTF-16 LE
  // clang-format off
  RunTable({
      {"UTF-8 with CR LF is detected: every line is seen, the rule is UTF-8",
       {{"in.txt", kUtf8Sample}},
       {"dedup", "@in.txt", "-o", "@out.txt"},
       0, "", kDone,
       {{"out.txt", "张三=1\r\n李四\r\n王五\r\n中文测试行\r\n"}}},
      {"forced GBK with CR LF gives the raw bytes: the UTF-8 rule becomes GBK and finds nothing",
       {{"in.txt", kUtf8Sample}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rule", "张三|Z", "--encoding", "gbk", "--eol", "crlf"},
       0, "", kDone,
       {{"out.txt", kUtf8Sample}}},
      {"LF lines and a mark kept",
       {{"in.txt", "\xEF\xBB\xBF" "k=v\nk=v\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--right", "="},
       0, "", kDone,
       {{"out.txt", "\xEF\xBB\xBF" "v\nv\n"}}},
      {"a mark GBK cannot hold is used in a UTF-8 input",
       {{"in.txt", std::string("中") + kEmoji + "x\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--right", kEmoji},
       0, "", kDone,
       {{"out.txt", "x\r\n"}}},
      {"... and refused, naming the option, when GBK is forced",
       {{"in.txt", std::string("中") + kEmoji + "x\r\n"}},
       {"extract", "@in.txt", "-o", "@out.txt", "--right", kEmoji, "--encoding", "gbk"},
       2, "", "参数中有无法用GBK编码表示的文字：--right",
       {{"out.txt", kAbsent}}},
      {"a rules file in UTF-16 on a UTF-16 input",
       {{"in.txt", std::string("\xFF\xFE" "\x20\x5F\x09\x4E\r\0\n\0", 10)},
        {"rules.txt", utf16_rules}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rules", "@rules.txt"},
       0, "", kDone,
       {{"out.txt", std::string("\xFF\xFE" "Z\0\x09\x4E\r\0\n\0", 10)}}},
      {"a rules file that is no text names the file",
       {{"in.txt", "a\r\n"}, {"rules.txt", "a|\x81\x20"}},
       {"replace", "@in.txt", "-o", "@out.txt", "--rules", "@rules.txt"},
       2, "", "规则文件无法作为文本读取（可为 UTF-8、UTF-16 或 GBK）：@rules.txt",
       {{"out.txt", kAbsent}}},
      {"generate UTF-8 with LF",
       {},
       {"generate", "-o", "@out.txt", "--rule", "号", "--count", "2", "--encoding", "utf-8", "--eol", "lf"},
       0, "", "文本生成完毕",
       {{"out.txt", "号\n号\n"}}},
      {"generate in GBK by default",
       {},
       {"generate", "-o", "@out.txt", "--rule", "号", "--count", "1"},
       0, "", "文本生成完毕",
       {{"out.txt", "\xBA\xC5\r\n"}}},
  });
  // clang-format on
}

TEST_F(CliRunTest, UsageErrors) {
  struct UsageCase {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<UsageCase> cases = {
      {{}, "缺少子命令"},
      {{"frobnicate", "@in.txt"}, "未知的子命令：frobnicate"},
      {{"dedup", "@in.txt"}, "缺少选项：-o"},
      {{"dedup", "-o", "@out.txt"}, "缺少输入路径"},
      {{"dedup", "@in.txt", "@in2.txt", "-o", "@out.txt"}, "多余的参数：@in2.txt"},
      {{"dedup", "@in.txt", "-o"}, "选项缺少参数：-o"},
      {{"dedup", "@in.txt", "-o", "@out.txt", "-o", "@out.txt"}, "选项重复：-o"},
      {{"dedup", "@in.txt", "-o", "@out.txt", "--seed", "1"}, "未知的选项：--seed"},
      {{"shuffle", "@in.txt", "-o", "@out.txt", "--seed", "-1"}, "--seed"},
      {{"shuffle", "@in.txt", "-o", "@out.txt", "--seed", "12x"}, "--seed"},
      {{"shuffle", "@in.txt", "-o", "@out.txt", "--seed", "4294967296"}, "--seed"},
      {{"shuffle", "@in.txt", "-o", "@out.txt", "--seed", ""}, "--seed"},
      {{"split", "@in.txt", "--parts", "2", "-o", "@out.txt"}, "未知的选项：-o"},
      {{"split", "@in.txt"}, "缺少选项：--parts"},
      {{"dedup", "@in.txt", "-o", "@out.txt", "--encoding", "latin1"}, "--encoding 须为"},
      {{"generate", "-o", "@out.txt", "--rule", "a", "--count", "1", "--encoding", "utf-16le"},
       "generate 的 --encoding"},
      {{"dedup", "@in.txt", "-o", "@out.txt", "--eol", "cr"}, "--eol 须为"},
      {{"extract", "@in.txt", "-o", "@out.txt"}, "只能且必须选一个"},
      {{"extract", "@in.txt", "-o", "@out.txt", "--left", "a", "--right", "b"}, "只能且必须选一个"},
      {{"extract", "@in.txt", "-o", "@out.txt", "--between", "a"}, "选项缺少参数：--between"},
      {{"replace", "@in.txt", "-o", "@out.txt"}, "只能且必须选一种"},
      {{"replace", "@in.txt", "-o", "@out.txt", "--rules", "@r", "--rule", "a|b"},
       "只能且必须选一种"},
      {{"replace", "@in.txt", "-o", "@out.txt", "--rule", "a|b\r\nc|d"},
       "规则中不能有换行：--rule a|b\\r\\nc|d"},
      {{"replace", "@in.txt", "-o", "@out.txt", "--rule", kEmoji}, "GBK"},
      {{"generate", "@in.txt", "-o", "@out.txt", "--rule", "x", "--count", "1"}, "多余的参数"},
      {{"generate", "-o", "@out.txt", "--rule", "x"}, "缺少选项：--count"},
      {{"generate", "-o", "@out.txt", "--rule", "x", "--rule", "y", "--count", "1"}, "选项重复"},
      {{"generate", "-o", "@out.txt", "--rule", "a\r\nb", "--count", "1"}, "规则中不能有换行"},
      {{"generate", "-o", "@out.txt", "--rule", "a\nb", "--count", "1"}, "规则中不能有换行"},
      // Counts are plain decimal integers from 1 to 2147483647; parts to
      // 100000000, the most a run writes: more would only make empty files.
      {{"split", "@in.txt", "--parts", "-2"}, "--parts 须为 1 到 100000000"},
      {{"split", "@in.txt", "--parts", "100000001"},
       "--parts 须为 1 到 100000000 之间的十进制整数：100000001"},
      {{"split", "@in.txt", "--parts", "2147483647"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", "0"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", "3abc"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", "2147483647x"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", "2147483648"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", " 2"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", "+2"}, "--parts 须为"},
      {{"split", "@in.txt", "--parts", ""}, "--parts 须为"},
      {{"generate", "-o", "@out.txt", "--rule", "x", "--count", "4294967298"}, "--count 须为"},
      {{"generate", "-o", "@out.txt", "--rule", "x", "--count", "0"}, "--count 须为"},
      {{"generate", "-o", "@out.txt", "--rule", "x", "--count", "1e3"}, "--count 须为"},
      // Marks and rules are UTF-8, and not empty, whatever the input.
      {{"extract", "@in.txt", "-o", "@out.txt", "--left", ""}, "--left 不能为空"},
      {{"extract", "@in.txt", "-o", "@out.txt", "--right", ""}, "--right 不能为空"},
      {{"extract", "@in.txt", "-o", "@out.txt", "--between", "a", ""}, "--between 不能为空"},
      {{"replace", "@in.txt", "-o", "@out.txt", "--rule", ""}, "--rule 不能为空"},
      {{"replace", "@in.txt", "-o", "@out.txt", "--rules", "@empty.txt"},
       "--rules 文件中没有规则：@empty.txt"},
      {{"split", "-", "--parts", "2"}, "split 不能以 -（标准输入）为输入"},
      {{"merge", "-", "-o", "@out.txt"}, "merge 不能以 -（标准输入）为输入"},
      {{"subtract", "-", "-", "-o", "@out.txt"}, "subtract 只能有一个路径为 -（标准输入）"},
      {{"intersect", "@in.txt", "-o", "@out.txt"}, "缺少输入路径"},
      {{"dedup", "@in.txt", "-o", "@out.txt", "--keep", "middle"}, "--keep 须为"},
      {{"dedup", "@in.txt", "-o", "@out.txt", "--keep"}, "选项缺少参数：--keep"},
  };
  // Bytes that are not UTF-8, which a Windows command line (UTF-16) cannot carry.
  if (!kWindows) {
    cases.insert(cases.end(),
                 {
                     {{"extract", "@in.txt", "-o", "@out.txt", "--left", "\xD6\xD0"},
                      "--left 的文字不是有效的 UTF-8"},
                     {{"extract", "@utf8.txt", "-o", "@out.txt", "--left", "\xE4\xB8"},
                      "--left 的文字不是有效的 UTF-8"},
                     {{"extract", "@utf8.txt", "-o", "@out.txt", "--between", "\xE4", "a"},
                      "--between 的文字不是有效的 UTF-8"},
                     {{"replace", "@utf8.txt", "-o", "@out.txt", "--rule", "\xE4\xB8|x"},
                      "--rule 的文字不是有效的 UTF-8"},
                     {{"replace", "@in.txt", "-o", "@out.txt", "--rule", "a|b", "--rule", "\xFF"},
                      "--rule 的文字不是有效的 UTF-8"},
                     {{"generate", "-o", "@out.txt", "--rule", "\xB0%", "--count", "1"},
                      "--rule 的文字不是有效的 UTF-8"},
                 });
  }
  Put({{"in.txt", "a\r\n"}, {"in2.txt", "b\r\n"}, {"utf8.txt", "中\r\n"}, {"empty.txt", ""}});
  for (const UsageCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(At(c.err)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mirelant-cli --help"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir_.Path("out.txt")));
    EXPECT_FALSE(Exists(dir_.Path("in.txt.bak1.txt")));
  }
}

TEST_F(CliTest, VersionGoesToStdout) {
  for (const char* option : {"--version", "-V"}) {
    const Result r = Run({option});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string("mirelant-cli ") + MIRELANT_VERSION + " (" MIRELANT_SYSTEM ")\n");
    EXPECT_EQ(r.err, "");
  }
}

// "-" as INPUT reads standard input, here a pipe, to its end: every reading
// subcommand gives the bytes it gives on the file itself. The rules file has
// CR LF line ends, as Windows editors write them: no CR is left in a rule.
TEST_F(CliTest, DashReadsStandardInputForEveryReadingSubcommand) {
  std::string input;
  for (int i = 0; i < 30000; ++i)
    input.append("k").append(std::to_string(i % 7000)).append("=v|\r\n");
  Put({{"in.txt", input}, {"rules.txt", "v|w\r\n"}});
  const std::string quoted_rule = kWindows ? "\"v|w\"" : "'v|w'";
  for (const std::string& options : std::vector<std::string>{
           "dedup", "shuffle --seed 9", "extract --left =", "replace --rule " + quoted_rule,
           "replace --rules @rules.txt"}) {
    SCOPED_TRACE(options);
    const Result piped = RunShell("cat @in.txt | CLI " + options + " - -o @piped.txt",
                                  "type @in.txt | CLI " + options + " - -o @piped.txt");
    const Result direct = RunShell("CLI " + options + " @in.txt -o @direct.txt");
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(direct.exit_code, 0) << direct.err;
    EXPECT_EQ(piped.out, "");
    EXPECT_GT(ReadFile(dir_.Path("direct.txt")).size(), 0u);
    EXPECT_EQ(ReadFile(dir_.Path("piped.txt")), ReadFile(dir_.Path("direct.txt")));
    if (options.starts_with("replace")) {
      std::string replaced = input;
      std::replace(replaced.begin(), replaced.end(), 'v', 'w');
      EXPECT_TRUE(ReadFile(dir_.Path("direct.txt")) == replaced);
    }
  }
}

// Either file of a comparison may be standard input, also where the input's
// repeats stay (a regular input would be read a wave at a time).
TEST_F(CliTest, EitherFileOfAComparisonMayBeStandardInput) {
  Put({{"list.txt", "a\r\nb\r\nc\r\nb\r\na\r\n"}, {"black.txt", "b\n"}});
  struct Case {
    std::string posix, windows;
    std::string expected;
  };
  const Case cases[] = {
      {"cat @list.txt | CLI subtract - @black.txt -o @out.txt",
       "type @list.txt | CLI subtract - @black.txt -o @out.txt", "a\r\nc\r\n"},
      {"cat @list.txt | CLI subtract - @black.txt -o @out.txt --keep-duplicates",
       "type @list.txt | CLI subtract - @black.txt -o @out.txt --keep-duplicates",
       "a\r\nc\r\na\r\n"},
      {"cat @black.txt | CLI subtract @list.txt - -o @out.txt",
       "type @black.txt | CLI subtract @list.txt - -o @out.txt", "a\r\nc\r\n"},
      {"CLI subtract @list.txt @black.txt -o - > @out.txt", "", "a\r\nc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posix);
    const Result r = c.windows.empty() ? RunShell(c.posix) : RunShell(c.posix, c.windows);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, kDone);
    EXPECT_EQ(ReadFile(dir_.Path("out.txt")), c.expected);
  }
}

// "-o -" writes through the process's own standard output: only the result
// goes there, from where the shell's stream stands.
TEST_F(CliTest, DashAsOutputPutsOnlyTheResultOnStdout) {
  Put({{"in.txt", "b\r\na\r\nb"}});
  const Result r = Run({"dedup", "@in.txt", "-o", "-"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "b\r\na\r\n");
  EXPECT_EQ(r.err, kDone);

  // Standard output shared with the shell, a file here: the result goes on at
  // the shell's position instead of replacing what the file already holds.
  // (cmd shares one redirection among the lines of a batch file.)
  const std::string echo_end = kWindows ? "\r\n" : "\n";  // what the shell's echo ends with
  Put({{"steps.bat", "@echo off\r\necho head\r\n\"" + Cli() + "\" dedup " + At("@in.txt") +
                         " -o -\r\necho tail\r\n"}});
  for (const std::string redirect : {">", ">>"}) {
    SCOPED_TRACE(redirect);
    Put({{"log.txt", "old\r\n"}});
    const Result shared =
        RunShell("{ echo head; CLI dedup @in.txt -o -; echo tail; } " + redirect + " @log.txt",
                 "@steps.bat " + redirect + " @log.txt");
    EXPECT_EQ(shared.exit_code, 0) << shared.err;
    EXPECT_EQ(ReadFile(dir_.Path("log.txt")), std::string(redirect == ">>" ? "old\r\n" : "") +
                                                  "head" + echo_end + "b\r\na\r\ntail" + echo_end);
  }
}

TEST_F(CliTest, PipelineEqualsTheSameStepsOnFiles) {
  std::string list;
  for (int i = 0; i < 5000; ++i) list.append("n").append(std::to_string(i % 1200)).append("\r\n");
  Put({{"list.txt", list}});
  const Result piped =
      RunShell("cat @list.txt | CLI dedup - -o - | CLI shuffle - -o - --seed 1 > @out.txt",
               "type @list.txt | CLI dedup - -o - | CLI shuffle - -o - --seed 1 > @out.txt");
  const Result steps =
      RunShell("CLI dedup @list.txt -o @d.txt && CLI shuffle @d.txt -o @s.txt --seed 1");
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(steps.exit_code, 0) << steps.err;
  EXPECT_EQ(piped.err, std::string(kDone) + kDone);
  EXPECT_EQ(Lines(ReadFile(dir_.Path("out.txt"))).size(), 1200u);
  EXPECT_EQ(ReadFile(dir_.Path("out.txt")), ReadFile(dir_.Path("s.txt")));
}

// What a run shows beside its results: where stderr is no terminal, exactly
// the notes it always wrote (scripts see the same bytes); with --quiet only
// what went wrong; with --progress the progress line too, each phase drawn
// over the one before and wiped before the closing status.
TEST_F(CliTest, StderrCarriesTheNotesTheVerbosityAsksFor) {
  std::string lines;
  for (int i = 0; i < 3000; ++i)
    lines.append("k").append(std::to_string(i % 1000)).append("=v\r\n");
  Put({{"in.txt", lines},
       {"empty.txt", ""},
       {"tree/a.txt", "a\r\n"},
       {"cut/a.txt", std::string("a\r\n\0b", 5)},
       {"rules.txt", "v|w\nv|v\nk|=|x\n"}});
  // A note tells what the result leaves out, --quiet or not.
  const std::string nul_note = At("@cut/a.txt：第4字节处有空字符，其后的内容未处理\n");
  const std::string rule_note =
      "第2条规则没有要查找的文字（没有“|”或以“|”开头），不做任何替换：k\n";
  const std::string file_note =
      "第3条规则中有多个“|”，第一个与最后一个“|”之间的文字不使用：k|=|x\n";
  const std::string generated = "文本生成完毕  共用时间：0秒\n";
  const std::string no_lines = "输入没有任何行，未写入输出文件\n";
  // A failure tells why on the line after its message.
  const std::string cannot_read = At("无法读取文件：@missing.txt\n没有这个文件\n");
  const std::string into_folder = At("无法写入文件：@tree\n是一个文件夹\n");
  const std::string no_folder = At("无法写入文件：@nowhere/out.txt\n没有这个文件夹\n");
  const std::string long_name = std::string(300, 'n') + ".txt";
  const std::string too_long = At("无法写入文件：@" + long_name + "\n文件名太长\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err, quiet_err;
  };
  const Case cases[] = {
    {{"dedup", "@in.txt", "-o", "@out.txt"}, 0, kDone, ""},
    {{"shuffle", "@in.txt", "-o", "@out.txt"}, 0, kDone, ""},
    {{"split", "@in.txt", "--parts", "3"}, 0, kDone, ""},
    {{"merge", "@tree", "-o", "@out.txt"}, 0, kDone, ""},
    {{"merge", "@cut", "-o", "@out.txt"}, 0, nul_note + kDone, nul_note},
    {{"replace", "@in.txt", "-o", "@out.txt", "--rule", "v|w", "--rule", "k"},
     0,
     rule_note + kDone,
     rule_note},
    {{"replace", "@in.txt", "-o", "@out.txt", "--rules", "@rules.txt"},
     0,
     file_note + kDone,
     file_note},
    {{"extract", "@in.txt", "-o", "@out.txt", "--left", "="}, 0, kDone, ""},
    {{"replace", "@in.txt", "-o", "@out.txt", "--rule", "v|w"}, 0, kDone, ""},
    {{"generate", "-o", "@out.txt", "--rule", "%%", "--count", "9"}, 0, generated, ""},
    {{"dedup", "@empty.txt", "-o", "@out.txt"}, 0, no_lines, ""},
    {{"dedup", "@missing.txt", "-o", "@out.txt"}, 1, cannot_read, cannot_read},
    {{"dedup", "@in.txt", "-o", "@tree"}, 1, into_folder, into_folder},
    {{"dedup", "@in.txt", "-o", "@nowhere/out.txt"}, 1, no_folder, no_folder},
#if !defined(_WIN32)  // Windows tells a name too long in ways of its own (Wine: no such folder)
    {{"dedup", "@in.txt", "-o", "@" + long_name}, 1, too_long, too_long},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Result plain = Run(c.args);
    EXPECT_EQ(plain.exit_code, c.exit_code);
    EXPECT_EQ(plain.err, c.err);
    std::vector<std::string> quiet = c.args;
    quiet.push_back("--quiet");
    const Result quieted = Run(quiet);
    EXPECT_EQ(quieted.exit_code, c.exit_code);
    EXPECT_EQ(quieted.err, c.quiet_err);
  }

  const Result drawn = Run({"dedup", "@in.txt", "-o", "@out.txt", "--progress"});
  EXPECT_EQ(drawn.exit_code, 0);
  ASSERT_TRUE(drawn.err.ends_with(kDone)) << drawn.err;
  std::size_t at = 0;
  for (const char* phase : {"\r读入 ", "\r处理 ", "\r写出 "}) {
    at = drawn.err.find(phase, at);
    ASSERT_NE(at, std::string::npos) << phase << " in " << drawn.err;
  }
  // The last line wiped: spaces over it, back to its start.
  const std::string before_status = drawn.err.substr(0, drawn.err.size() - std::strlen(kDone));
  const std::size_t wipe = before_status.rfind('\r', before_status.size() - 2);
  ASSERT_TRUE(before_status.ends_with('\r'));
  EXPECT_EQ(before_status.substr(wipe + 1, before_status.size() - wipe - 2),
            std::string(before_status.size() - wipe - 2, ' '));

  const Result both = Run({"dedup", "@in.txt", "-o", "@out.txt", "--progress", "--quiet"});
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.err.find("--progress 与 --quiet 不能同时使用"), std::string::npos) << both.err;
}

// On a terminal a run shows its progress line (at once with --progress, else
// once it lasts a second: a short run shows none) and wipes it before the
// closing status.
TEST_F(CliTest, ATerminalShowsTheProgressLine) {
  SKIP_ON_WINDOWS("a pseudo-terminal");
#if !defined(_WIN32)
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += std::to_string(i % 1000) + "\r\n";
  Put({{"in.txt", lines}});
  const std::string done = "文本处理完毕  共用时间：0秒\r\n";
  const Result brief = RunOnTerminal({"dedup", "@in.txt", "-o", "@out.txt"});
  EXPECT_EQ(brief.exit_code, 0);
  EXPECT_EQ(brief.err, done);

  const Result shown = RunOnTerminal({"shuffle", "@in.txt", "-o", "@out.txt", "--progress"});
  EXPECT_EQ(shown.exit_code, 0);
  ASSERT_TRUE(shown.err.ends_with(done)) << shown.err;
  EXPECT_TRUE(shown.err.starts_with("\r读入 ")) << shown.err;
  EXPECT_NE(shown.err.find("\r写出 "), std::string::npos) << shown.err;
  EXPECT_EQ(shown.err.find('\n'), shown.err.size() - 1) << "one line, drawn over itself";
  EXPECT_EQ(ReadFile(dir_.Path("out.txt")).size(), lines.size());
#endif
}

TEST_F(CliTest, HelpGoesToStdout) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"replace", "x", "--help"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("mirelant-cli generate -o OUTPUT --rule RULE --count N"),
              std::string::npos);
  }
}

// What --help shows of the options: for every subcommand, the options its
// synopsis lines ("mirelant-cli NAME ...") show, with the arguments each
// takes there; every option named anywhere in it; and the options of the
// program itself (synopsis lines without a subcommand, and the other spelling
// a description line gives them, "-h, --help").
struct HelpOptions {
  std::map<std::string, std::map<std::string, int>> shown;
  std::set<std::string> named;
  std::set<std::string> program;
};

bool IsOptionStart(const std::string& text, std::size_t at) {
  std::size_t letter = at + 1;
  if (letter < text.size() && text[letter] == '-') ++letter;
  return text[at] == '-' && letter < text.size() &&
         std::isalpha(static_cast<unsigned char>(text[letter])) &&
         (at == 0 ||
          !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-'));
}

HelpOptions ReadHelpOptions(const std::string& help) {
  HelpOptions found;
  for (std::size_t at = 0; at < help.size(); ++at) {
    if (!IsOptionStart(help, at)) continue;
    const std::size_t end = help.find_first_not_of(
        "-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", at);
    found.named.insert(help.substr(at, end - at));
    at = end - 1;
  }
  std::istringstream lines(help);
  std::map<std::string, std::string> spellings;  // "-h" and "--help", both ways
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.size() >= 2 && tokens[0].size() > 1 && tokens[0].front() == '-' &&
        tokens[0].back() == ',') {
      const std::string first = tokens[0].substr(0, tokens[0].size() - 1);
      spellings[first] = tokens[1];
      spellings[tokens[1]] = first;
    }
    if (tokens.size() < 2 || tokens[0] != "mirelant-cli") continue;
    if (tokens[1].front() == '-') {
      found.program.insert(tokens[1]);
      continue;
    }
    std::map<std::string, int>& options = found.shown[tokens[1]];
    std::string option;  // the option whose arguments follow
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      std::string token = tokens[i];
      const bool closes = token.ends_with(']');
      if (token.starts_with('[')) token.erase(0, 1);
      if (closes) token.pop_back();
      if (token == "...") continue;
      if (token.size() > 1 && token.front() == '-') {
        option = token;
        options[option] = 0;
      } else if (!option.empty()) {
        ++options[option];
      }
      if (closes) option.clear();
    }
  }
  for (const std::string& option : std::set<std::string>(found.program)) {
    if (spellings.contains(option)) found.program.insert(spellings[option]);
  }
  return found;
}

TEST_F(CliTest, EverySubcommandTakesExactlyTheOptionsItsHelpShows) {
  // Every option named in --help, but those of the program itself, is tried
  // on every subcommand, with as many arguments as a synopsis shows it with:
  // the parser must know it exactly when the subcommand's synopsis shows it,
  // and then take those arguments. Nothing runs: each try lacks what the
  // subcommand needs.
  const Result help = Run({"--help"});
  ASSERT_EQ(help.exit_code, 0);
  const HelpOptions options = ReadHelpOptions(help.out);
  ASSERT_FALSE(options.shown.empty());
  EXPECT_TRUE(options.program.contains("--help") && options.program.contains("-h"));
  std::map<std::string, int> arguments;
  for (const auto& [name, shown] : options.shown) {
    for (const auto& [option, count] : shown) arguments[option] = count;
  }
  for (const auto& [name, shown] : options.shown) {
    for (const std::string& option : options.named) {
      if (options.program.contains(option)) continue;
      SCOPED_TRACE(name + " " + option);
      std::vector<std::string> args = {name, option};
      args.insert(args.end(), static_cast<std::size_t>(arguments[option]), "@value");
      const Result r = Run(args);
      EXPECT_EQ(r.exit_code, 2) << r.err;
      const bool known = r.err.find("未知的选项：" + option) == std::string::npos;
      EXPECT_EQ(known, shown.contains(option)) << r.err;
      if (known) {
        EXPECT_EQ(r.err.find("选项缺少参数："), std::string::npos) << r.err;
      }
    }
  }
}

TEST_F(CliTest, SeededShuffleIsAReproduciblePermutation) {
  std::string input;
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) {
    lines.push_back("line " + std::to_string(i % 150));  // repeats stay repeats
    input += lines.back() + "\r\n";
  }
  Put({{"in.txt", input}});
  std::string first;
  for (const char* out : {"@a.txt", "@b.txt"}) {
    const Result r = Run({"shuffle", "@in.txt", "-o", out, "--seed", "4294967295"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string text = ReadFile(At(out));
    if (first.empty()) first = text;
    EXPECT_EQ(text, first);
  }
  std::vector<std::string> shuffled = Lines(first);
  EXPECT_NE(shuffled, lines);
  std::sort(shuffled.begin(), shuffled.end());
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(shuffled, lines);
}

// Windows' own outputs that are not plain files. One another program holds
// open without sharing it for writing (a list open in a spreadsheet), and one
// marked read-only, are refused with the message and exit status 1, keep
// their bytes and get no temporary file beside them; the run is never told
// done. NUL, and names the system takes for a device in any folder, are
// written into and never made as files (CON is the console: without one the
// run says it cannot write there).
TEST_F(CliTest, WindowsOutputsThatAreNoPlainFiles) {
#if !defined(_WIN32)
  GTEST_SKIP() << "Windows only: sharing, the read-only attribute and device names";
#else
  const auto wide = [&](const std::string& name) { return PathOf(dir_.Path(name)).wstring(); };
  struct Held {
    const char* name;
    const char* reason;                           // on the line after the message; nullptr: any
    std::function<std::function<void()>()> hold;  // what frees the file again
  };
  const Held held[] = {
      {"held open without sharing", "文件被其他程序占用",
       [&]() -> std::function<void()> {
         const HANDLE handle = CreateFileW(wide("out.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
         EXPECT_NE(handle, INVALID_HANDLE_VALUE);
         return [handle] { CloseHandle(handle); };
       }},
      {"read-only attribute", nullptr,
       [&]() -> std::function<void()> {
         EXPECT_TRUE(SetFileAttributesW(wide("out.txt").c_str(), FILE_ATTRIBUTE_READONLY));
         return [&] { SetFileAttributesW(wide("out.txt").c_str(), FILE_ATTRIBUTE_NORMAL); };
       }},
  };
  for (const Held& c : held) {
    SCOPED_TRACE(c.name);
    Put({{"in.txt", "b\r\na\r\nb\r\n"}, {"out.txt", "old\r\n"}});
    const std::vector<std::string> before = NamesBelow(dir_.path());
    const std::function<void()> release = c.hold();
    const Result r = Run({"dedup", "@in.txt", "-o", "@out.txt"});
    release();
    EXPECT_EQ(r.exit_code, 1);
    if (c.reason != nullptr) {
      EXPECT_EQ(r.err, At("无法写入文件：@out.txt\n") + c.reason + "\n");
    } else {
      EXPECT_TRUE(r.err.starts_with(At("无法写入文件：@out.txt\n"))) << r.err;
    }
    EXPECT_EQ(ReadFile(dir_.Path("out.txt")), "old\r\n");
    EXPECT_EQ(NamesBelow(dir_.path()), before) << "no temporary file is left";
  }

  Put({{"in.txt", "b\r\na\r\nb\r\n"}});
  const std::vector<std::string> before = NamesBelow(dir_.path());
  for (const std::string out : {"NUL", "@nul.txt", "@con.txt"}) {
    SCOPED_TRACE(out);
    const Result r = Run({"dedup", "@in.txt", "-o", out});
    const bool written = r.exit_code == 0 && r.err == kDone;
    const bool refused = r.exit_code == 1 && r.err.starts_with(At("无法写入文件：" + out + "\n"));
    EXPECT_TRUE(written || (out == "@con.txt" && refused)) << r.exit_code << " " << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(NamesBelow(dir_.path()), before) << "nothing is made in the folder";
  }
#endif
}

TEST_F(CliTest, SeededGenerateIsReproducibleAndFollowsTheRule) {
  std::string first;
  for (const char* out : {"@a.txt", "@b.txt"}) {
    const Result r =
        Run({"generate", "-o", out, "--rule", "135%%#*", "--count", "50", "--seed", "77"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string text = ReadFile(At(out));
    if (first.empty()) first = text;
    EXPECT_EQ(text, first);
  }
  const std::vector<std::string> lines = Lines(first);
  ASSERT_EQ(lines.size(), 50u);
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 8u) << line;
    EXPECT_EQ(line.substr(0, 3), "135");
    EXPECT_TRUE(isdigit(line[3]) && isdigit(line[4])) << line;
    EXPECT_TRUE(line[5] >= 'a' && line[5] <= 'z') << line;
    for (int i : {6, 7}) {
      const auto b = static_cast<unsigned char>(line[static_cast<std::size_t>(i)]);
      EXPECT_TRUE(b >= 0xB0 && b <= 0xDA) << line;
    }
  }
}

}  // namespace
}  // namespace mirelant::test
