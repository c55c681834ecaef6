// Whole-file reading and atomic writing, and the GBK converter at the boundary.
#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "in_child.h"
#include "mirelant/text/files.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/syscalls.h"
#include "mirelant/text/text_blocks.h"
#include "temp_dir.h"

namespace mirelant {
namespace {

using test::TempDir;

std::size_t EntriesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(TextBlockReaderTest, BlocksEndBetweenCharactersAndKeepLineBreaksWhole) {
  // Lead bytes before CRs, LFs and block edges at every offset, a lone CR at the
  // end, and the NUL that ends the text.
  TempDir dir;
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += std::string(static_cast<std::size_t>(i % 5), '\xB0') + (i % 2 ? "\r\n" : "\r") + "x";
  }
  text += "\r";
  test::WriteFile(dir.Path("in"), text + std::string(1, '\0') + "gone\r\n");
  const std::size_t expected_breaks = SplitLines(text).size();
  for (std::size_t block : {2u, 3u, 4u, 7u, 64u, 100000u}) {
    TextBlockReader reader(dir.Path("in"), block);
    std::string joined;
    std::size_t breaks = 0;
    for (TextView b = reader.Next(); !b.empty(); b = reader.Next()) {
      joined.append(b);
      // Each block is walked by itself, from its first byte.
      breaks += SplitLines(std::string(b) + "x").size() - 1;
    }
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(joined, text) << block;
    EXPECT_EQ(breaks + 1, expected_breaks) << block;  // the text's last line has no CR LF
  }
  EXPECT_FALSE(TextBlockReader(dir.Path("missing")).ok());
  EXPECT_FALSE(TextBlockReader(dir.path().string()).ok());
}

TEST(ReadWholeFileTest, TellsEmptyFromUnreadable) {
  TempDir dir;
  test::WriteFile(dir.Path("empty"), "");
  test::WriteFile(dir.Path("with-nul"), std::string("x\0y", 3));
  EXPECT_EQ(ReadWholeFile(dir.Path("empty")).status, ReadStatus::kOk);
  EXPECT_EQ(ReadWholeFile(dir.Path("missing")).status, ReadStatus::kCannotRead);
  EXPECT_EQ(ReadWholeFile(dir.path().string()).status, ReadStatus::kCannotRead);
  EXPECT_EQ(ReadWholeFile("").status, ReadStatus::kCannotRead);
  EXPECT_EQ(ReadFileBytes(dir.Path("with-nul")), std::string("x\0y", 3));
  EXPECT_EQ(BytesToText(ReadFileBytes(dir.Path("with-nul"))), "x");
  EXPECT_EQ(ReadFileBytes(dir.Path("missing")), "");
}

// A large file is read in steps, each told, and a step's answer may stop the
// read: then nothing of it is given. (On Windows the steps go on while a
// thread readies the memory ahead of them.)
TEST(ReadWholeFileTest, TellsItsProgressOutOfTheFileSizeAndStopsWhenTold) {
  // Large enough for more than one step of the read.
  test::TempDir dir;
  std::string bytes(70u << 20, 'x');
  bytes.back() = 'y';
  test::WriteFile(dir.Path("big"), bytes);
  std::vector<std::pair<std::size_t, std::size_t>> told;
  const ReadResult read = ReadWholeFile(dir.Path("big"), [&](std::size_t done, std::size_t total) {
    told.emplace_back(done, total);
    return true;
  });
  ASSERT_EQ(read.status, ReadStatus::kOk);
  EXPECT_TRUE(read.bytes == bytes);
  ASSERT_GE(told.size(), 3u);
  for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i].first, told[i - 1].first);
  EXPECT_EQ(told.back(), std::make_pair(bytes.size(), bytes.size()));
  EXPECT_TRUE(ReadFileBytes(dir.Path("big")) == bytes) << "read without progress";

  for (const std::size_t steps : {std::size_t{1}, told.size() - 1, told.size()}) {
    std::size_t asked = 0;
    const ReadResult stopped =
        ReadWholeFile(dir.Path("big"), [&](std::size_t, std::size_t) { return ++asked < steps; });
    EXPECT_EQ(stopped.status, ReadStatus::kStopped) << steps;
    EXPECT_TRUE(stopped.bytes.empty());
    EXPECT_EQ(asked, steps) << "no step read after the stop";
  }
}

TEST(ReadWholeFileTest, ReadsAPipeUntilItEnds) {
  // A pipe names no size: everything the writer sends arrives, in more than
  // one read. /proc/self/fd/N is how /dev/stdin reaches a pipe; on Windows
  // /dev/stdin is standard input, made the pipe here.
  std::string sent;
  for (int i = 0; sent.size() < (300 << 10); ++i) sent += "line " + std::to_string(i) + "\r\n";
#if defined(_WIN32)
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  std::thread writer([&] {
    for (std::size_t at = 0; at < sent.size(); at += 4096) {
      const auto n = static_cast<DWORD>(std::min<std::size_t>(4096, sent.size() - at));
      DWORD written = 0;
      if (!WriteFile(write_end, sent.data() + at, n, &written, nullptr) || written != n) break;
    }
    CloseHandle(write_end);
  });
  const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, read_end);
  const ReadResult read = ReadWholeFile("/dev/stdin");
  SetStdHandle(STD_INPUT_HANDLE, standard_input);
  writer.join();
  CloseHandle(read_end);
#else
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < sent.size(); at += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, sent.size() - at);
      if (write(fds[1], sent.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    close(fds[1]);
  });
  const ReadResult read = ReadWholeFile("/proc/self/fd/" + std::to_string(fds[0]));
  writer.join();
  close(fds[0]);
#endif
  EXPECT_EQ(read.status, ReadStatus::kOk);
  EXPECT_TRUE(read.bytes == sent) << read.bytes.size() << " of " << sent.size() << " bytes";
}

TEST(WriteFileBytesTest, WritesIntoStandardOutputThatIsAPipe) {
  // /dev/stdout is a link the kernel resolves to the pipe: written into,
  // never replaced (and no temporary file is made for it). On Windows it is
  // standard output, made the pipe here.
#if defined(_WIN32)
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 1 << 16));
  const HANDLE standard_output = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, write_end);
  const bool written = WriteFileBytes("/dev/stdout", "to the pipe\r\n");
  SetStdHandle(STD_OUTPUT_HANDLE, standard_output);
  CloseHandle(write_end);
  std::string received(64, '\0');
  DWORD got = 0;
  ReadFile(read_end, received.data(), static_cast<DWORD>(received.size()), &got, nullptr);
  received.resize(got);
  CloseHandle(read_end);
  EXPECT_TRUE(written);
  EXPECT_EQ(received, "to the pipe\r\n");
#else
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string report = test::InChild([&] {
    close(fds[0]);
    if (dup2(fds[1], 1) < 0) return std::string("dup2 failed");
    close(fds[1]);
    return WriteFileBytes("/dev/stdout", "to the pipe\r\n") ? std::string()
                                                            : std::string("write failed");
  });
  close(fds[1]);
  const ByteBlock received = ReadFileBytes("/proc/self/fd/" + std::to_string(fds[0]));
  close(fds[0]);
  EXPECT_EQ(report, "");
  EXPECT_EQ(received, "to the pipe\r\n");
#endif
}

TEST(WriteFileBytesTest, CreatesReplacesAndRefuses) {
  TempDir dir;
  EXPECT_FALSE(WriteFileBytes("", "x"));
  EXPECT_TRUE(WriteFileBytes(dir.Path("a"), ""));
  EXPECT_TRUE(test::Exists(dir.Path("a")));
  EXPECT_EQ(test::ReadFile(dir.Path("a")), "");
  EXPECT_TRUE(WriteFileBytes(dir.Path("a"), "long old text"));
  EXPECT_TRUE(WriteFileBytes(dir.Path("a"), "new"));
  EXPECT_EQ(test::ReadFile(dir.Path("a")), "new");
  EXPECT_FALSE(WriteFileBytes(dir.Path("no/such/folder/a"), "x"));
  EXPECT_FALSE(WriteFileBytes(dir.path().string(), "x")) << "a folder is not a file";
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "no temporary file is left behind";
}

TEST(AtomicFileWriterTest, NothingVisibleUntilCommit) {
  TempDir dir;
  const std::string target = dir.Path("out.txt");
  test::WriteFile(target, "old");
  {
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.ok());
    const std::string big(3 << 20, 'z');  // larger than the write buffer
    EXPECT_TRUE(writer.Append(big));
    EXPECT_TRUE(writer.AppendLine("tail"));
    EXPECT_EQ(test::ReadFile(target), "old");
  }  // destroyed without Commit
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  AtomicFileWriter writer(target);
  EXPECT_TRUE(writer.AppendLine("a"));
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(test::ReadFile(target), "a\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFileWriterTest, NamedTemporaryFileOnlyOnceBytesAreWritten) {
  // Where the file system has no unnamed files, nothing appears in the folder
  // while the result is still being made, and nothing stays after a writer
  // that never wrote is dropped.
  static const SysCalls no_unnamed_files = [] {
    SysCalls calls = PlatformSysCalls();
    calls.open = [](const char* path, int flags, mode_t mode) {
      if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
      return PlatformSysCalls().open(path, flags, mode);
    };
    return calls;
  }();
  const ScopedSysCalls seam(no_unnamed_files);
  TempDir dir;
  const std::string target = dir.Path("out.txt");
  {
    AtomicFileWriter dropped(target);
    EXPECT_TRUE(dropped.ok());
    EXPECT_TRUE(dropped.AppendLine("buffered"));
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
  }
  EXPECT_EQ(EntriesIn(dir.path()), 0u);
  AtomicFileWriter writer(target);
  EXPECT_TRUE(writer.AppendLine("a"));
  EXPECT_EQ(EntriesIn(dir.path()), 0u);
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(test::ReadFile(target), "a\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  // A first piece larger than the write buffer goes to the named file too
  // (as it always does on Windows, which has no unnamed files).
  AtomicFileWriter large(target);
  const std::string big(3 << 20, 'z');
  EXPECT_TRUE(large.Append(big));
  EXPECT_TRUE(large.Commit());
  EXPECT_TRUE(test::ReadFile(target) == big);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFileWriterTest, ResultsOfManyMegabytesArriveWholeOrNotAtAll) {
  // Large enough for the background flushes Windows makes of a result while it
  // is written: every byte in its place after the commit, and a writer
  // dropped after as much leaves the old file and nothing else.
  TempDir dir;
  const std::string target = dir.Path("out.txt");
  test::WriteFile(target, "old");
  std::string expected;
  for (int block = 0; expected.size() < (std::size_t{40} << 20); ++block) {
    expected += std::string(std::size_t{1} << 20, static_cast<char>('a' + block % 26));
    expected += std::to_string(block);
  }
  {
    AtomicFileWriter dropped(target);
    EXPECT_TRUE(dropped.Append(expected));
  }
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  AtomicFileWriter writer(target);
  for (std::size_t at = 0; at < expected.size(); at += 300000) {
    ASSERT_TRUE(writer.Append(std::string_view(expected).substr(at, 300000)));
  }
  EXPECT_TRUE(writer.SyncToDisk());
  EXPECT_TRUE(writer.Commit());
  EXPECT_TRUE(test::ReadFile(target) == expected);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(GbkTest, ConvertsTypedTextAndRefusesWhatGbkCannotHold) {
  EXPECT_EQ(Utf8ToGbk("中a"), std::optional<Text>("\xD6\xD0"
                                                  "a"));
  EXPECT_EQ(Utf8ToGbk("％"), std::optional<Text>("\xA3\xA5"));
  EXPECT_EQ(Utf8ToGbk(""), std::optional<Text>(""));
  EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80"), std::nullopt);  // an emoji
  EXPECT_EQ(Utf8ToGbk("\xFF"), std::nullopt);               // not UTF-8
  EXPECT_EQ(GbkToUtf8("\xD6\xD0"
                      "a"),
            "中a");
}

}  // namespace
}  // namespace mirelant
