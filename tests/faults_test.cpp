// What every operation does when the file system fails under it: a disk that
// fills up, writes that take nothing or a little at a time, a failed close,
// rename or link, outputs and inputs that cannot be opened, reads that fail
// midway, inputs that change while they are read, folders that cannot be
// listed. Faults are put in through the system-call seam, and then for real: a
// file-size limit on the real program, a full small file system, a read-only
// output as a user without the powers of root. And where the output goes:
// links, hard links, pipes, long names.
//
// Whatever fails, the run shows the one right message, an existing output file
// keeps its old bytes, no temporary file stays in the folder, and the next run
// in the same process works.
//
// The seam's faults are put into both of its sides. On Windows the real
// failures are those of Windows: a file marked read-only, a file another
// program holds open without sharing it, a path longer than MAX_PATH, and
// devices (NUL) in the place of named pipes.
#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "faulty_syscalls.h"
#include "folder_run.h"
#include "in_child.h"
#include "links.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/files.h"
#include "platform.h"
#include "temp_dir.h"

namespace mirelant::ops {
namespace {

namespace fs = std::filesystem;
using test::Faults;
using test::FaultsInForce;
using test::FolderRun;
using test::ReadFile;
using test::ScriptedObserver;
using test::TempDir;
using test::WriteFile;

// Every name below folder, relative to it.
std::set<std::string> EntriesOf(const fs::path& folder) {
  const std::vector<std::string> names = test::NamesBelow(folder);
  return std::set<std::string>(names.begin(), names.end());
}

std::string DistinctLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line number " + std::to_string(i) + "\r\n";
  return text;
}

// ---------------------------------------------------------------------------
// The operations, each set up in a folder of its own with an old output that a
// failed run must leave as it was.

constexpr char kOld[] = "old output\r\n";

using Prepare = std::function<void(FolderRun&)>;

struct OpSetup {
  std::string_view name;  // the operation's name in the catalogue
  Operation op;
  bool reads_input;                  // faults of the input file apply
  std::vector<std::string> outputs;  // file names in the folder
  Prepare prepare;
};

void PrepareLines(FolderRun& run) { run.Input("k=1\r\nj=2\r\nk=1\r\nm=3"); }

// The files an operation writes and how its folder and request are set up.
// Every operation needs a case here: the switch has no default, and a missing
// case is an error, not a warning, so an operation without a setup does not
// build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::pair<std::vector<std::string>, Prepare> SetupOf(Operation op) {
  switch (op) {
    case Operation::kRemoveDuplicates:
    case Operation::kShuffle:
      return {{"out.txt"}, PrepareLines};
    case Operation::kExtract:
      return {{"out.txt"}, [](FolderRun& run) {
                PrepareLines(run);
                run.request.extract_mode = ExtractMode::kLeft;
                run.request.first_mark = "=";
              }};
    case Operation::kReplace:
      return {{"out.txt"}, [](FolderRun& run) {
                PrepareLines(run);
                run.request.rules = "k|K";
              }};
    case Operation::kSplit:
      return {{"in.txt.bak1.txt", "in.txt.bak2.txt"}, [](FolderRun& run) {
                PrepareLines(run);
                run.request.part_count = 2;
              }};
    case Operation::kGenerate:
      return {{"out.txt"}, [](FolderRun& run) {
                run.request.generate_rule = "n%%#";
                run.request.generate_count = 4;
              }};
    case Operation::kMerge:
      return {{"out.txt"}, [](FolderRun& run) {
                WriteFile(run.Path("tree/a.txt"), "a\r\n");
                WriteFile(run.Path("tree/sub/b.txt"), "b\r\n");
                run.request.input_path = run.Path("tree");
              }};
    case Operation::kCompare:
      // The input's repeats stay: it is read a wave of blocks at a time.
      return {{"out.txt"}, [](FolderRun& run) {
                PrepareLines(run);
                WriteFile(run.Path("other.txt"), "j=2\r\n");
                run.request.other_path = run.Path("other.txt");
                run.request.keep_duplicates = true;
              }};
  }
  ADD_FAILURE() << "no setup for an operation";
  return {};
}
#pragma GCC diagnostic pop

// Every operation of the catalogue, set up.
const std::vector<OpSetup>& Operations() {
  static const std::vector<OpSetup> ops = [] {
    std::vector<OpSetup> all;
    for (const OperationInfo& info : ops::Operations()) {
      auto [outputs, prepare] = SetupOf(info.id);
      const bool reads_file =
          !info.positionals.empty() && info.positionals.front().kind == InputKind::kFile;
      all.push_back({info.name, info.id, reads_file, std::move(outputs), std::move(prepare)});
    }
    return all;
  }();
  return ops;
}

const OpSetup& SetupFor(Operation op) {
  for (const OpSetup& setup : Operations()) {
    if (setup.op == op) return setup;
  }
  ADD_FAILURE() << "no setup";
  return Operations().front();
}

// One operation's folder: its run, the old outputs, and what is in the folder.
struct Scene {
  explicit Scene(const OpSetup& op) : setup(op), run(op.op) {
    setup.prepare(run);
    run.request.seed = 4242;  // the same draws on every run
    for (const std::string& name : setup.outputs) WriteFile(run.Path(name), kOld);
    entries = Entries();
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(run.dir.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::vector<std::string> Outputs() const {
    std::vector<std::string> texts;
    for (const std::string& name : setup.outputs) texts.push_back(ReadFile(run.Path(name)));
    return texts;
  }

  const OpSetup& setup;
  FolderRun run;
  std::set<std::string> entries;
};

// What each operation writes when nothing fails.
std::vector<std::string> CleanOutputs(const OpSetup& setup) {
  Scene scene(setup);
  EXPECT_EQ(scene.run.Run(), RunOutcome::kDone) << setup.name;
  return scene.Outputs();
}

TEST(FaultsTest, CleanOutputsAreRight) {
  // The anchor for the table below: these are the outputs its runs compare with.
  EXPECT_EQ(CleanOutputs(SetupFor(Operation::kRemoveDuplicates)),
            std::vector<std::string>{"k=1\r\nj=2\r\nm=3\r\n"});
  EXPECT_EQ(CleanOutputs(SetupFor(Operation::kExtract)),
            std::vector<std::string>{"k\r\nj\r\nk\r\nm\r\n"});
  EXPECT_EQ(CleanOutputs(SetupFor(Operation::kReplace)),
            std::vector<std::string>{"K=1\r\nj=2\r\nK=1\r\nm=3"});
  EXPECT_EQ(CleanOutputs(SetupFor(Operation::kSplit)),
            (std::vector<std::string>{"k=1\r\nj=2\r\n", "k=1\r\nm=3\r\n"}));
  EXPECT_EQ(CleanOutputs(SetupFor(Operation::kMerge)), std::vector<std::string>{"a\r\nb\r\n"});
  EXPECT_EQ(CleanOutputs(SetupFor(Operation::kCompare)),
            std::vector<std::string>{"k=1\r\nk=1\r\nm=3\r\n"});
}

TEST(FaultsTest, EveryOperationUnderEveryFault) {
  enum class Expect { kDone, kCannotWrite, kCannotRead };
  struct Case {
    const char* name;
    Faults faults;
    Expect expect;
    std::string reason = {};  // told with the message, where the run knows it
    bool posix_only = false;  // a call the Windows side never makes
  };
  const auto with = [](auto set) {
    Faults f;
    set(f);
    return f;
  };
  const Case cases[] = {
      {"disk fills up mid-write", with([](Faults& f) { f.write_budget = 5; }), Expect::kCannotWrite,
       "磁盘已满"},
      {"writes take nothing", with([](Faults& f) { f.writes_take_nothing = true; }),
       Expect::kCannotWrite},
      {"close fails", with([](Faults& f) { f.close_fails = true; }), Expect::kCannotWrite,
       "读写出错"},
      {"flushing to the disk fails", with([](Faults& f) { f.flush_fails = true; }),
       Expect::kCannotWrite},
      {"rename fails", with([](Faults& f) { f.rename_fails = true; }), Expect::kCannotWrite,
       "没有权限"},
      {"naming the unnamed file fails", with([](Faults& f) { f.link_fails = true; }),
       Expect::kCannotWrite, "", true},
      {"rename of a named temporary file fails", with([](Faults& f) {
         f.no_unnamed_files = true;
         f.rename_fails = true;
       }),
       Expect::kCannotWrite},
      {"output cannot be created", with([](Faults& f) { f.output_open_fails = true; }),
       Expect::kCannotWrite, "没有权限"},
      {"input cannot be opened", with([](Faults& f) { f.input_open_fails = true; }),
       Expect::kCannotRead, "没有权限"},
      {"input read fails midway", with([](Faults& f) { f.read_fails_midway = true; }),
       Expect::kCannotRead, "读写出错"},
      {"input changes size while it is read", with([](Faults& f) { f.input_changes = true; }),
       Expect::kCannotRead, "读取时文件被改动"},
      // Faults a careful writer rides out: the output is whole and right.
      {"short writes", with([](Faults& f) { f.short_writes = true; }), Expect::kDone},
      {"interrupted reads and writes", with([](Faults& f) { f.interrupted_calls = true; }),
       Expect::kDone},
      {"no unnamed temporary files", with([](Faults& f) { f.no_unnamed_files = true; }),
       Expect::kDone},
  };
  for (const OpSetup& setup : Operations()) {
    const std::vector<std::string> clean = CleanOutputs(setup);
    for (const Case& c : cases) {
      if (c.expect == Expect::kCannotRead && !setup.reads_input) continue;
      if (c.posix_only && test::kWindows) continue;
      const std::string what = std::string(setup.name) + ", " + c.name;
      Scene scene(setup);
      std::optional<RunOutcome> outcome;
      {
        FaultsInForce faults(c.faults);
        outcome = scene.run.Run();
      }
      const ScriptedObserver& observer = scene.run.observer;
      if (c.expect == Expect::kDone) {
        EXPECT_EQ(outcome, RunOutcome::kDone) << what;
        EXPECT_EQ(scene.Outputs(), clean) << what;
        EXPECT_TRUE(observer.messages.empty()) << what;
      } else {
        EXPECT_EQ(outcome, RunOutcome::kStopped) << what;
        const std::string path = c.expect == Expect::kCannotRead
                                     ? scene.run.request.input_path
                                     : scene.run.Path(setup.outputs.front());
        const std::string_view message =
            c.expect == Expect::kCannotRead ? texts::kCannotRead : texts::kCannotWrite;
        EXPECT_EQ(observer.messages, std::vector<std::string>{std::string(message) + path}) << what;
        // Split and merge read their inputs their own way, and do not tell why.
        if (!c.reason.empty() && setup.op != Operation::kSplit && setup.op != Operation::kMerge) {
          EXPECT_EQ(observer.reasons, std::vector<std::string>{c.reason}) << what;
        }
        EXPECT_EQ(scene.Outputs(), std::vector<std::string>(setup.outputs.size(), kOld)) << what;
        EXPECT_FALSE(observer.status.ends_with(texts::kSeconds)) << what << ": no closing status";
      }
      EXPECT_EQ(scene.Entries(), scene.entries) << what << ": no file added or removed";

      // The process goes on: the same run again, without the fault.
      scene.run.observer.messages.clear();
      EXPECT_EQ(scene.run.Run(), RunOutcome::kDone) << what;
      EXPECT_EQ(scene.Outputs(), clean) << what;
    }
  }
}

TEST(FaultsTest, EveryOperationWritesMoreThanTheWriteBufferWithoutUnnamedFiles) {
  // Where the file system has no unnamed temporary files (vfat, exFAT, NTFS,
  // network shares), the named one is made for the first bytes, also when
  // they come in one piece larger than the write buffer.
  const std::string big = [] {
    std::string text;  // about 5 MB
    for (int i = 0; i < 250000; ++i) text += "k" + std::to_string(i) + "=line\r\n";
    return text;
  }();
  for (const OpSetup& op : Operations()) {
    OpSetup setup = op;
    setup.prepare = [&](FolderRun& run) {
      op.prepare(run);
      if (op.reads_input) run.Input(big);
      run.request.generate_count = 600000;
      WriteFile(run.Path("tree/a.txt"), big);
    };
    const std::vector<std::string> clean = CleanOutputs(setup);
    EXPECT_GT(clean.front().size(), std::size_t{1} << 20) << setup.name;
    Scene scene(setup);
    {
      Faults faults;
      faults.no_unnamed_files = true;
      FaultsInForce in_force(faults);
      EXPECT_EQ(scene.run.Run(), RunOutcome::kDone) << setup.name;
    }
    EXPECT_TRUE(scene.run.observer.messages.empty())
        << setup.name << ": " << testing::PrintToString(scene.run.observer.messages);
    EXPECT_TRUE(scene.Outputs() == clean) << setup.name;
    EXPECT_EQ(scene.Entries(), scene.entries) << setup.name;
  }
}

TEST(FaultsTest, DiskFullAfterTheFirstMegabytes) {
  // The write buffer has gone out whole more than once before the disk fills.
  OpSetup setup{"generate", Operation::kGenerate, false, {"out.txt"}, [](FolderRun& run) {
                  run.request.generate_rule = "%%%%%%%%";
                  run.request.generate_count = 400000;  // 4 MB
                }};
  Scene scene(setup);
  {
    Faults disk;
    disk.write_budget = 3 << 20;
    FaultsInForce faults(disk);
    EXPECT_EQ(scene.run.Run(), RunOutcome::kStopped);
    EXPECT_EQ(test::g_faults.write_budget, 0) << "the writer went on until the disk was full";
  }
  EXPECT_EQ(scene.run.observer.messages,
            std::vector<std::string>{std::string(texts::kCannotWrite) + scene.run.Path("out.txt")});
  EXPECT_EQ(scene.run.Output(), kOld);
  EXPECT_EQ(scene.Entries(), scene.entries);
}

TEST(FaultsTest, ReplacedOutputKeepsItsPermissions) {
  // The new content arrives as a new file moved over the old one; a private
  // file must stay private, a read-only one read-only.
  SKIP_ON_WINDOWS("POSIX permissions (a read-only file is refused on Windows)");
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::group_read}) {
    FolderRun run(Operation::kRemoveDuplicates);
    run.Input("a\r\na\r\n");
    WriteFile(run.Path("out.txt"), kOld);
    fs::permissions(run.Path("out.txt"), mode);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_EQ(run.Output(), "a\r\n");
    EXPECT_EQ(fs::status(run.Path("out.txt")).permissions(), mode);
  }
}

// ---------------------------------------------------------------------------
// Real failures, without the seam.

// Runs dedup of input into out, wherever they are; the outcome and the messages.
std::pair<RunOutcome, std::vector<std::string>> Dedup(const std::string& input,
                                                      const std::string& out) {
  RunRequest request;
  request.operation = Operation::kRemoveDuplicates;
  request.input_path = input;
  ScriptedObserver observer;
  observer.save_path = out;
  const RunOutcome outcome = RunOperation(request, observer);
  return {outcome, observer.messages};
}

// Checks that dedup of input into out stops with the write message, leaves
// out as it was and adds no file to its folder, and that a small run
// afterwards (once release has ended what made the write fail) works.
std::string ExpectWriteFailure(const std::string& input, const std::string& out,
                               const std::string& small_input,
                               const std::function<void()>& release = {}) {
  std::string failures;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failures += what + "; ";
  };
  const fs::path folder = fs::path(out).parent_path();
  const auto count = [&] { return std::distance(fs::directory_iterator(folder), {}); };
  const auto entries = count();
  const std::string old = ReadFile(out);
  const auto [outcome, messages] = Dedup(input, out);
  expect(outcome == RunOutcome::kStopped, "the run was not stopped");
  expect(messages == std::vector<std::string>{std::string(texts::kCannotWrite) + out},
         "wrong messages: " + testing::PrintToString(messages));
  expect(ReadFile(out) == old, "the old output changed");
  expect(count() == entries, "a file was left in the folder");

  if (release) release();
  expect(Dedup(small_input, out).first == RunOutcome::kDone, "the next run failed");
  expect(ReadFile(out) == "small\r\n", "the next run wrote the wrong output");
  return failures;
}

TEST(FaultsTest, FileSizeLimitStopsTheWriteMidway) {
  SKIP_ON_WINDOWS("file-size limits");
#if !defined(_WIN32)
  TempDir dir;
  WriteFile(dir.Path("in.txt"), DistinctLines(20000));  // about 400 KB
  WriteFile(dir.Path("small.txt"), "small");
  WriteFile(dir.Path("out.txt"), kOld);
  const std::string report = test::InChild([&] {
    IgnoreFileSizeSignal();  // as both programs do: the write then fails with EFBIG
    const rlimit limit{64 << 10, 64 << 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
    return ExpectWriteFailure(dir.Path("in.txt"), dir.Path("out.txt"), dir.Path("small.txt"));
  });
  EXPECT_EQ(report, "");
#endif
}

TEST(FaultsTest, TheProgramOutlivesTheFileSizeLimit) {
  // The real mirelant-cli, started with the signal's default disposition
  // under a limit its output passes: a message and exit 1, not death by
  // SIGXFSZ, and the old output stays.
  SKIP_ON_WINDOWS("file-size limits and SIGXFSZ");
#if !defined(_WIN32)
  TempDir dir;
  WriteFile(dir.Path("in.txt"), DistinctLines(20000));
  WriteFile(dir.Path("out.txt"), kOld);
  const auto entries = EntriesOf(dir.path());
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{64 << 10, 64 << 10};
    const int err = open(dir.Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || err < 0 || dup2(err, 2) < 0) _exit(99);
    const std::string in = dir.Path("in.txt"), out = dir.Path("out.txt");
    execl(MIRELANT_CLI_PATH, MIRELANT_CLI_PATH, "dedup", in.c_str(), "-o", out.c_str(),
          static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(
      ReadFile(dir.Path("stderr")).find(std::string(texts::kCannotWrite) + dir.Path("out.txt")),
      std::string::npos)
      << ReadFile(dir.Path("stderr"));
  EXPECT_EQ(ReadFile(dir.Path("out.txt")), kOld);
  fs::remove(dir.Path("stderr"));
  EXPECT_EQ(EntriesOf(dir.path()), entries);
#endif
}

TEST(FaultsTest, SmallFileSystemFillsUp) {
  SKIP_ON_WINDOWS("a file system mounted in a mount namespace");
#if !defined(_WIN32)
  TempDir dir;
  WriteFile(dir.Path("in.txt"), DistinctLines(20000));
  WriteFile(dir.Path("small.txt"), "small");
  WriteFile(dir.Path("mid.txt"), DistinctLines(4000));  // about 80 KB
  fs::create_directory(dir.Path("mnt"));
  const std::string report = test::InChild([&] {
    // A file system of its own in a mount namespace of its own: it goes away
    // with the child.
    if (unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace");
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("skip: mounts cannot be made private");
    }
    if (mount("tmpfs", dir.Path("mnt").c_str(), "tmpfs", 0, "size=128k") != 0) {
      return std::string("skip: no tmpfs mount allowed");
    }
    WriteFile(dir.Path("mnt/out.txt"), kOld);
    std::string failures =
        ExpectWriteFailure(dir.Path("in.txt"), dir.Path("mnt/out.txt"), dir.Path("small.txt"));
    // A result that fits once but not twice, for an output with another hard
    // link: the temporary file takes it, the room for the copy is not there.
    WriteFile(dir.Path("mnt/out.txt"), kOld);
    fs::create_hard_link(dir.Path("mnt/out.txt"), dir.Path("mnt/other.txt"));
    failures +=
        ExpectWriteFailure(dir.Path("mid.txt"), dir.Path("mnt/out.txt"), dir.Path("small.txt"));
    if (!fs::equivalent(dir.Path("mnt/out.txt"), dir.Path("mnt/other.txt"))) {
      failures += "the hard link was lost";
    }
    return failures;
  });
  if (report.starts_with("skip: ")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
#endif
}

TEST(FaultsTest, MergePassesOverWhatCannotBeListedOrRead) {
  FolderRun run(Operation::kMerge);
  WriteFile(run.Path("tree/a.txt"), "1\r\n");
  WriteFile(run.Path("tree/locked/c.txt"), "locked\r\n");
  WriteFile(run.Path("tree/open/b.txt"), "2\r\n");
  WriteFile(run.Path("tree/open/deeper/d.txt"), "3\r\n");
  WriteFile(run.Path("tree/secret.txt"), "secret\r\n");
  run.request.input_path = run.Path("tree");
  Faults closed;
  closed.unlistable = "/locked";
  closed.unreadable = "/secret.txt";
  {
    FaultsInForce faults(closed);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
  }
  EXPECT_EQ(run.Output(), "1\r\n2\r\n3\r\n");
  EXPECT_TRUE(run.observer.messages.empty());
  // Each passed over in a note, with why.
  EXPECT_EQ(run.observer.notes,
            (std::vector<std::string>{
                std::string(texts::kSkipped) + run.Path("tree/secret.txt") + "（没有权限）",
                std::string(texts::kSkipped) + run.Path("tree/locked/") + "（没有权限）"}));
  EXPECT_EQ(ReadFile(run.Path("tree/locked/c.txt")), "locked\r\n") << "nothing removed";
}

// A file that grows while the merge reads it would go into the result cut or
// not at all: the run stops, naming it, and the old output stays.
TEST(FaultsTest, MergeStopsAtAFileThatChangesWhileItIsRead) {
  FolderRun run(Operation::kMerge);
  WriteFile(run.Path("tree/a.txt"), "1\r\n");
  WriteFile(run.Path("tree/b.txt"), "2\r\n");
  WriteFile(run.Path("out.txt"), "old");
  run.request.input_path = run.Path("tree");
  Faults growing;
  growing.input_changes = true;
  {
    FaultsInForce faults(growing);
    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
  }
  EXPECT_EQ(run.observer.messages,
            std::vector<std::string>{std::string(texts::kCannotRead) + run.Path("tree/a.txt")});
  EXPECT_EQ(run.Output(), "old");
  EXPECT_EQ(run.observer.status, texts::kFailedStatus);
}

// ---------------------------------------------------------------------------
// Where the output goes: the file the path names, whatever that is.

constexpr char kDedupInput[] = "k=1\r\nj=2\r\nk=1\r\nm=3";
constexpr char kDedupOutput[] = "k=1\r\nj=2\r\nm=3\r\n";

TEST(FaultsTest, TheOutputIsTheFileThePathNames) {
  const std::string chinese_80 = [] {
    std::string name;
    for (int i = 0; i < 80; ++i) name += "文";
    return name + ".txt";
  }();
  // More than MAX_PATH (260) characters: five folders of 60 and the name.
  const std::string long_path = [] {
    std::string path;
    for (char c = 'a'; c < 'f'; ++c) path += std::string(60, c) + "/";
    return path + "out.txt";
  }();
  struct Case {
    const char* name;
    std::string out;                              // the path the run is given
    std::string target;                           // the file that must then hold the result
    std::function<bool(const TempDir&)> prepare;  // false: the system would not make it
    bool long_form = false;                       // on Windows, the paths in the \\?\ form
    bool posix_only = false;                      // the Windows side does not read links back
  };
  const Case cases[] = {
      {"a link to a file", "out.txt", "real/t.txt",
       [](const TempDir& d) {
         return test::MakeFileLink(d.Path("real/t.txt"), d.Path("out.txt"));
       }},
      {"a relative link through a chain of links", "out.txt", "real/t.txt",
       [](const TempDir& d) {
         return test::MakeFileLink("real/t.txt", d.Path("middle")) &&
                test::MakeFileLink("middle", d.Path("out.txt"));
       }},
      {"a dangling link creates its target", "out.txt", "real/new.txt",
       [](const TempDir& d) { return test::MakeFileLink("real/new.txt", d.Path("out.txt")); },
       false, true},
      {"a file with another hard link keeps it", "out.txt", "real/t.txt",
       [](const TempDir& d) {
         fs::remove(d.Path("real/t.txt"));
         WriteFile(d.Path("out.txt"), kOld);
         fs::create_hard_link(d.Path("out.txt"), d.Path("real/t.txt"));
         return true;
       }},
      {"a name of 255 bytes", std::string(255, 'n'), std::string(255, 'n'), nullptr},
      {"80 Chinese characters and .txt", chinese_80, chinese_80, nullptr},
      {"a path longer than MAX_PATH", long_path, long_path,
       [&](const TempDir& d) {
         WriteFile(test::LongForm(d.Path(long_path)), kOld);
         return true;
       },
       true},
  };
  std::vector<std::string> unmade;  // links this user may not make
  for (const Case& c : cases) {
    if (c.posix_only && test::kWindows) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = [&](const std::string& name) {
      return c.long_form ? test::LongForm(dir.Path(name)) : dir.Path(name);
    };
    WriteFile(dir.Path("in.txt"), kDedupInput);
    WriteFile(dir.Path("real/t.txt"), kOld);
    if (c.prepare && !c.prepare(dir)) {
      unmade.push_back(c.name);
      continue;
    }
    std::set<std::string> entries = EntriesOf(dir.path());
    entries.insert(c.target);
    const auto [outcome, messages] = Dedup(dir.Path("in.txt"), path(c.out));
    EXPECT_EQ(outcome, RunOutcome::kDone);
    EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
    EXPECT_EQ(ReadFile(path(c.target)), kDedupOutput);
    EXPECT_EQ(ReadFile(path(c.out)), kDedupOutput);
    EXPECT_EQ(EntriesOf(dir.path()), entries) << "no file added, no link replaced";
    if (c.out != c.target) {
      EXPECT_EQ(fs::equivalent(path(c.out), path(c.target)), true);
    }
  }
  if (!unmade.empty()) GTEST_SKIP() << "links not made: " << testing::PrintToString(unmade);
}

TEST(FaultsTest, AFullDiskDuringTheCopyIntoAHardLinkedOutput) {
  // The complete result is written to a temporary file first, then copied
  // into the hard-linked file. Where room for it can be reserved, a disk
  // without that room stops the run before the file changes: the old bytes
  // stay and the temporary file goes. Where it cannot be reserved (a file
  // system without the call), the copy fails midway, and the temporary file
  // stays with the result, named in the message.
  struct Case {
    const char* name;
    bool can_reserve;
  };
  for (const Case& c : {Case{"room reserved first", true}, Case{"no reservation", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.Path("in.txt"), kDedupInput);
    WriteFile(dir.Path("out.txt"), kOld);
    fs::create_hard_link(dir.Path("out.txt"), dir.Path("other.txt"));
    const std::set<std::string> entries = EntriesOf(dir.path());
    Faults disk;
    disk.second_file_fills = true;
    disk.no_reserve = !c.can_reserve;
    std::pair<RunOutcome, std::vector<std::string>> run;
    {
      FaultsInForce faults(disk);
      run = Dedup(dir.Path("in.txt"), dir.Path("out.txt"));
    }
    EXPECT_EQ(run.first, RunOutcome::kStopped);
    EXPECT_TRUE(fs::equivalent(dir.Path("out.txt"), dir.Path("other.txt")));
    std::set<std::string> added = EntriesOf(dir.path());
    for (const std::string& name : entries) added.erase(name);
    if (c.can_reserve) {
      EXPECT_EQ(run.second,
                std::vector<std::string>{std::string(texts::kCannotWrite) + dir.Path("out.txt")});
      EXPECT_EQ(ReadFile(dir.Path("out.txt")), kOld);
      EXPECT_TRUE(added.empty()) << testing::PrintToString(added);
      continue;
    }
    ASSERT_EQ(added.size(), 1u) << "the temporary file with the result stays";
    const std::string kept = dir.Path(*added.begin());
    EXPECT_EQ(ReadFile(kept), kDedupOutput);
    EXPECT_EQ(run.second,
              std::vector<std::string>{std::string(texts::kCannotWrite) + dir.Path("out.txt") +
                                       "\n" + std::string(texts::kResultKeptIn) + kept});
  }
}

TEST(FaultsTest, AFileOfAnotherOwnerKeepsItsOwner) {
  SKIP_ON_WINDOWS("POSIX owners");
#if !defined(_WIN32)
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  TempDir dir;
  WriteFile(dir.Path("in.txt"), kDedupInput);
  WriteFile(dir.Path("out.txt"), kOld);
  ASSERT_EQ(chown(dir.Path("out.txt").c_str(), 65534, 65534), 0);
  const auto entries = EntriesOf(dir.path());
  const auto [outcome, messages] = Dedup(dir.Path("in.txt"), dir.Path("out.txt"));
  EXPECT_EQ(outcome, RunOutcome::kDone);
  EXPECT_EQ(ReadFile(dir.Path("out.txt")), kDedupOutput);
  struct stat info {};
  ASSERT_EQ(stat(dir.Path("out.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(EntriesOf(dir.path()), entries);
#endif
}

TEST(FaultsTest, AnOutputThisUserMayNotWriteIsRefused) {
#if defined(_WIN32)
  // On Windows: a file marked read-only, and a file another program holds
  // open without sharing it for writing (a list open in a spreadsheet). Each
  // is refused, keeps its bytes and gets no temporary file beside it; once
  // it is free, the next run writes it.
  struct Case {
    const char* name;
    // Makes the output unwritable; what frees it again.
    std::function<std::function<void()>(const std::wstring& out)> hold;
  };
  const Case cases[] = {
      {"read-only attribute",
       [](const std::wstring& out) -> std::function<void()> {
         EXPECT_TRUE(SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_READONLY));
         return [out] { SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_NORMAL); };
       }},
      {"held open by another program",
       [](const std::wstring& out) -> std::function<void()> {
         const HANDLE held = CreateFileW(out.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
         EXPECT_NE(held, INVALID_HANDLE_VALUE);
         return [held] { CloseHandle(held); };
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.Path("in.txt"), DistinctLines(20000));
    WriteFile(dir.Path("small.txt"), "small");
    WriteFile(dir.Path("out.txt"), kOld);
    const std::function<void()> release = c.hold(test::PathOf(dir.Path("out.txt")).wstring());
    EXPECT_EQ(
        ExpectWriteFailure(dir.Path("in.txt"), dir.Path("out.txt"), dir.Path("small.txt"), release),
        "")
        << c.name;
  }
#else
  // As a user without the powers of root (nobody, in a child), in a folder
  // that would let a rename replace the file all the same.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  struct Case {
    const char* name;
    uid_t owner;
    fs::perms mode;
  };
  const Case cases[] = {
      {"read-only file of this user", 65534,
       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
      {"file of another user", 0,
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::others_read},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    WriteFile(dir.Path("in.txt"), kDedupInput);
    // Whatever the umask, the other user may read the input.
    fs::permissions(dir.Path("in.txt"), fs::perms::others_read, fs::perm_options::add);
    WriteFile(dir.Path("out.txt"), kOld);
    ASSERT_EQ(chown(dir.Path("out.txt").c_str(), c.owner, c.owner), 0);
    fs::permissions(dir.Path("out.txt"), c.mode);
    const auto entries = EntriesOf(dir.path());
    const std::string report = test::InChild([&] {
      if (setgid(65534) != 0 || setuid(65534) != 0) return std::string("cannot become nobody");
      // A root folder closed to other users (a fresh chroot) hides the input.
      if (access(dir.Path("in.txt").c_str(), R_OK) != 0) {
        return std::string("skip: the other user cannot reach ") + dir.path().string();
      }
      const auto [outcome, messages] = Dedup(dir.Path("in.txt"), dir.Path("out.txt"));
      std::string failures;
      if (outcome != RunOutcome::kStopped) failures += "not stopped; ";
      if (messages !=
          std::vector<std::string>{std::string(texts::kCannotWrite) + dir.Path("out.txt")}) {
        failures += "messages " + testing::PrintToString(messages) + "; ";
      }
      return failures;
    });
    if (report.starts_with("skip: ")) GTEST_SKIP() << report;
    EXPECT_EQ(report, "") << c.name;
    EXPECT_EQ(ReadFile(dir.Path("out.txt")), kOld) << c.name;
    struct stat info {};
    ASSERT_EQ(stat(dir.Path("out.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, c.owner) << c.name;
    EXPECT_EQ(EntriesOf(dir.path()), entries) << c.name;
  }
#endif
}

#if !defined(_WIN32)
// Runs op on in.txt in folder: dedup into out.txt, split into two parts. (The
// ending signals it is run under are POSIX ones.)
RunOutcome RunOn(Operation op, const TempDir& folder) {
  RunRequest request;
  request.operation = op;
  request.input_path = folder.Path("in.txt");
  request.output_path = folder.Path("out.txt");
  request.part_count = 2;
  ScriptedObserver observer;
  return RunOperation(request, observer);
}
#endif

TEST(FaultsTest, AnEndingSignalAtAnyStepOfTheWriteLeavesTheOldOrTheNewOutput) {
  // A signal is delivered right after each call the run makes through the
  // seam in turn, in a child that cleans up on ending signals as both
  // programs do: the child ends by that signal, each output holds its old
  // bytes or its whole result, no temporary file stays, and a hard-linked
  // output keeps its link (its copy is held to its end).
  SKIP_ON_WINDOWS("POSIX signals (the console's events are not raised by a test)");
#if !defined(_WIN32)
  struct Case {
    const char* name;
    Operation op;
    bool hard_linked;  // the first output has another name
    bool no_unnamed_files;
  };
  const Case cases[] = {
      {"a plain output", Operation::kRemoveDuplicates, false, false},
      {"a plain output, no unnamed temporary files", Operation::kRemoveDuplicates, false, true},
      {"a hard-linked output", Operation::kRemoveDuplicates, true, false},
      {"a hard-linked output, no unnamed temporary files", Operation::kRemoveDuplicates, true,
       true},
      {"split's parts, one hard-linked", Operation::kSplit, true, false},
      {"split's parts, no unnamed temporary files", Operation::kSplit, false, true},
  };
  for (const Case& c : cases) {
    // More than the write buffer, so that a copy into a hard-linked output
    // goes in several steps; a split's parts are copied by the kernel in
    // steps of a few kilobytes anyway.
    const int lines = c.op == Operation::kSplit ? 2000 : 70000;
    const std::string input = DistinctLines(lines);
    const std::vector<std::string> outputs =
        c.op == Operation::kSplit ? std::vector<std::string>{"in.txt.bak1.txt", "in.txt.bak2.txt"}
                                  : std::vector<std::string>{"out.txt"};
    // Each output's whole result: the lines are distinct, a split's parts
    // take half of them each.
    std::vector<std::string> results{input};
    if (c.op == Operation::kSplit) {
      const std::size_t half = DistinctLines(lines / 2).size();
      results = {input.substr(0, half), input.substr(half)};
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      const std::string what = std::string(c.name) + ", signal " + std::to_string(signal);
      TempDir dir;
      WriteFile(dir.Path("in.txt"), input);
      for (const std::string& name : outputs) WriteFile(dir.Path(name), kOld);
      if (c.hard_linked) fs::create_hard_link(dir.Path(outputs[0]), dir.Path("other.txt"));
      const std::set<std::string> entries = EntriesOf(dir.path());
      std::set<std::string> seen;  // what the first output held after a signal
      for (int step = 1;; ++step) {
        const std::string at = what + ", step " + std::to_string(step);
        Faults faults;
        faults.no_unnamed_files = c.no_unnamed_files;
        faults.signal_after = step;
        faults.signal = signal;
        const pid_t pid = fork();
        if (pid == 0) {
          CleanUpOnEndingSignals();
          FaultsInForce in_force(faults);
          // On a thread of its own: the worker threads this thread keeps from
          // earlier runs were not forked with it.
          RunOutcome outcome = RunOutcome::kStopped;
          std::thread([&] { outcome = RunOn(c.op, dir); }).join();
          _exit(outcome == RunOutcome::kDone ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        for (std::size_t i = 0; i < outputs.size(); ++i) {
          const std::string out = ReadFile(dir.Path(outputs[i]));
          EXPECT_TRUE(out == kOld || out == results[i]) << at << ": " << outputs[i] << " cut";
        }
        EXPECT_EQ(EntriesOf(dir.path()), entries) << at;
        if (c.hard_linked) {
          EXPECT_TRUE(fs::equivalent(dir.Path(outputs[0]), dir.Path("other.txt"))) << at;
        }
        if (WIFEXITED(status)) {  // past the run's last call
          EXPECT_EQ(WEXITSTATUS(status), 0) << what;
          EXPECT_EQ(ReadFile(dir.Path(outputs.back())), results.back()) << what;
          EXPECT_GT(step, 10) << what << ": a run makes more calls than that";
          break;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << at;
        EXPECT_EQ(WTERMSIG(status), signal) << at;
        seen.insert(ReadFile(dir.Path(outputs[0])) == kOld ? "old" : "new");
        for (const std::string& name : outputs) WriteFile(dir.Path(name), kOld);  // links too
      }
      EXPECT_EQ(seen, (std::set<std::string>{"old", "new"})) << what;
    }
  }
#endif
}

TEST(FaultsTest, ANamedPipeIsWrittenIntoNotReplaced) {
  TempDir dir;
  WriteFile(dir.Path("in.txt"), kDedupInput);
#if defined(_WIN32)
  // Windows' null device, by its name and as a name in a folder (the system
  // takes such names for the device): written into, nothing made or replaced.
  const auto entries = EntriesOf(dir.path());
  for (const std::string& out : {std::string("NUL"), dir.Path("nul")}) {
    const auto [outcome, messages] = Dedup(dir.Path("in.txt"), out);
    EXPECT_EQ(outcome, RunOutcome::kDone) << out;
    EXPECT_TRUE(messages.empty()) << out << ": " << testing::PrintToString(messages);
    EXPECT_EQ(EntriesOf(dir.path()), entries) << out;
  }
#else
  ASSERT_EQ(mkfifo(dir.Path("out.txt").c_str(), 0600), 0);
  const auto entries = EntriesOf(dir.path());
  std::string received;
  std::thread reader([&] { received = ReadFile(dir.Path("out.txt")); });
  const auto [outcome, messages] = Dedup(dir.Path("in.txt"), dir.Path("out.txt"));
  reader.join();
  EXPECT_EQ(outcome, RunOutcome::kDone);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(received, kDedupOutput);
  EXPECT_TRUE(fs::is_fifo(dir.Path("out.txt")));
  EXPECT_EQ(EntriesOf(dir.path()), entries);
#endif
}

}  // namespace
}  // namespace mirelant::ops
