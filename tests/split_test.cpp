// Split into parts: part sizes and names, the count checks, every text format
// (streamed or held whole), and what a failed read, write or kernel copy
// leaves behind.
#include "mirelant/ops/split.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "faulty_syscalls.h"
#include "folder_run.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/text.h"
#include "platform.h"

namespace mirelant::ops {
namespace {

using test::Exists;
using test::Faults;
using test::FaultsInForce;
using test::FolderRun;
using test::ReadFile;
using test::WriteFile;

// A split of text, written to list.txt, into the parts its count box holds
// (typed): the request's count is the number the text starts with, as the
// window reads it on the click, and the run reads the text itself.
struct SplitRun : FolderRun {
  SplitRun(const std::string& text, const std::string& parts, const RunTuning& tuning = {})
      : FolderRun(Operation::kSplit) {
    Input(text, "list.txt");
    request.part_count = TextToInt(parts);
    request.tuning = tuning;
    Live().Edit(Field::kPartCount, parts);
  }

  const std::string& input() const { return request.input_path; }
  std::string Part(int i) const { return PartFileName(input(), i); }
};

std::string Numbered(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += std::to_string(i) + "\r\n";
  return text;
}

TEST(SplitTest, PartsHoldContiguousRunsLargerFirst) {
  struct Case {
    std::string text, parts;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Numbered(1, 10), "3", {Numbered(1, 4), Numbered(5, 7), Numbered(8, 10)}},
      {Numbered(1, 9), "3", {Numbered(1, 3), Numbered(4, 6), Numbered(7, 9)}},
      {"a\r\nb\r\n", "5", {"a\r\n", "b\r\n", "", "", ""}},
      // The last line gains its CR LF; an empty line stays a line.
      {"x\r\n\r\ny", "1", {"x\r\n\r\ny\r\n"}},
      {"x\r\n\r\ny", "2", {"x\r\n\r\n", "y\r\n"}},
      // A CR LF hidden in a two-byte character is no line break.
      {"\xB0\r\na\r\nb", "2", {"\xB0\r\na\r\n", "b\r\n"}},
      {"", "3", {"", "", ""}},
      // UTF-8: its mark on every part, its line end after the last line.
      {"\xEF\xBB\xBF", "2", {"\xEF\xBB\xBF", "\xEF\xBB\xBF"}},
      {"\xEF\xBB\xBF中\n文", "2", {"\xEF\xBB\xBF中\n", "\xEF\xBB\xBF文\n"}},
      {Numbered(1, 4), "2abc", {Numbered(1, 2), Numbered(3, 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " into " + c.parts);
    SplitRun run(c.text, c.parts);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const int part = static_cast<int>(i) + 1;
      ASSERT_TRUE(Exists(run.Part(part))) << part;
      EXPECT_EQ(ReadFile(run.Part(part)), c.expected[i]) << part;
    }
    EXPECT_FALSE(Exists(run.Part(static_cast<int>(c.expected.size()) + 1)));
    EXPECT_EQ(ReadFile(run.input()), c.text);
    EXPECT_EQ(run.observer.status.rfind(texts::kProcessedIn, 0), 0u) << run.observer.status;
    EXPECT_TRUE(run.observer.messages.empty());
  }
}

TEST(SplitTest, LinesAcrossTheReadBlocks) {
  // An input of several read blocks with CR and LF bytes inside GBK characters,
  // cut at its first NUL; the parts are what the lines of the text give.
  std::string text;
  for (int i = 0; text.size() < (5u << 19); ++i) {
    text += std::string(static_cast<std::size_t>(i % 97), 'a') + (i % 3 == 0 ? "\xB0\r" : "") +
            (i % 5 == 0 ? "\xB1\n\xB2" : "") + "\r\n";
  }
  const std::string kept = text + "tail";
  SplitRun run(kept + std::string(1, '\0') + "after\r\n", "3");
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  const LineList lines = SplitLines(kept);
  std::size_t next = 0;
  for (int part = 1; part <= 3; ++part) {
    const std::size_t size =
        lines.size() / 3 + (static_cast<std::size_t>(part) <= lines.size() % 3 ? 1 : 0);
    std::string expected;
    for (std::size_t i = next; i < next + size; ++i) expected += std::string(lines[i]) + "\r\n";
    next += size;
    EXPECT_EQ(ReadFile(run.Part(part)), expected) << part;
  }
}

// The parts of a text held whole, as a reference: the decoded text cut into
// the lines of its format, runs of them joined with its line end, each part
// encoded back (mark included) in the input's format.
std::vector<std::string> HeldParts(const std::string& bytes, const FormatChoice& choice,
                                   std::size_t parts) {
  const DecodedText input = DecodeText(bytes, choice);
  const LineList lines = SplitLines(input.text, input.format);
  std::vector<std::string> out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < parts; ++i) {
    const std::size_t size = lines.size() / parts + (i < lines.size() % parts ? 1 : 0);
    std::string text;
    for (std::size_t k = next; k < next + size; ++k) {
      text += std::string(lines[k]) + std::string(LineBreakOf(input.format.line_end));
    }
    next += size;
    out.push_back(EncodeText(text, input.format));
  }
  return out;
}

// Lines made of pieces in turn, of growing length, one of them longer than
// the windows the small tunings read.
std::string LinesOf(const std::vector<std::string>& pieces, std::string_view line_end) {
  std::string text;
  for (std::size_t i = 0; i < 40; ++i) {
    const std::size_t length = i == 17 ? 150 : i % 9;
    for (std::size_t k = 0; k < length; ++k) text += pieces[(i + k) % pieces.size()];
    text += line_end;
  }
  return text;
}

TEST(SplitTest, EveryFormatGivesThePartsOfItsTextHeldWhole) {
  // Bytes that are no line end in the file's format stand beside real ones:
  // CR and LF paired with a GBK lead byte, a lone LF in CR LF files and a lone
  // CR in LF files. GBK forced on a UTF-8 file with a mark keeps the mark as
  // bytes of the first line and pairs UTF-8's last bytes with CRs.
  const std::string mark = "\xEF\xBB\xBF";
  const std::string utf8_crlf = LinesOf({"a", "中", "\nz", "="}, "\r\n");
  struct Case {
    const char* name;
    std::string text;  // ends with a line end
    std::string_view line_end;
    FormatChoice choice;
    bool utf16 = false;  // the text is written as UTF-16 LE with a mark
  };
  const Case formats[] = {
      {"GBK CR LF", LinesOf({"a", "\xB0\xA1", "\xB0\r", "\xB1\n", "="}, "\r\n"), "\r\n", {}},
      {"GBK LF", LinesOf({"a", "\xB0\xA1", "\xB0\n", "\rz"}, "\n"), "\n", {}},
      {"UTF-8 CR LF", utf8_crlf, "\r\n", {}},
      {"UTF-8 with a mark", mark + utf8_crlf, "\r\n", {}},
      {"UTF-8 LF", LinesOf({"a", "中", "\rz"}, "\n"), "\n", {}},
      {"GBK forced on UTF-8 with a mark", mark + utf8_crlf, "\r\n", {Encoding::kGbk, {}}},
      {"UTF-16 LE, held whole", utf8_crlf, "\r\n", {}, true},
  };
  // Blocks and windows smaller than a line (so that line starts are known at
  // nearly every line), counted in two halves and copied two parts at a time
  // or all in one pass, and the defaults.
  const RunTuning tunings[] = {{2, 1}, {2, SIZE_MAX}, {7, 1}, {64, SIZE_MAX}, {}};
  for (const Case& format : formats) {
    const std::string variants[] = {
        format.text, format.text.substr(0, format.text.size() - format.line_end.size()),
        format.text + std::string(1, '\0') + "after\r\n",
        format.text + std::string(1, '\0') + format.text,  // the text ends before its middle
    };
    for (const std::string& text : variants) {
      const std::string bytes =
          format.utf16 ? EncodeText(text, {Encoding::kUtf16Le, true, LineEnd::kCrLf}) : text;
      for (const RunTuning& tuning : tunings) {
        for (const std::size_t parts : {1u, 3u, 50u}) {
          SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(bytes.size()) +
                       " bytes, block " + std::to_string(tuning.split_block_bytes) +
                       ", parallel from " + std::to_string(tuning.split_parallel_from) +
                       ", parts " + std::to_string(parts));
          SplitRun run(bytes, std::to_string(parts), tuning);
          run.request.format = format.choice;
          ASSERT_EQ(run.Run(), RunOutcome::kDone);
          const std::vector<std::string> expected = HeldParts(bytes, format.choice, parts);
          for (std::size_t i = 0; i < parts; ++i) {
            ASSERT_EQ(ReadFile(run.Part(static_cast<int>(i) + 1)), expected[i]) << i + 1;
          }
          EXPECT_EQ(run.observer.shown_formats,
                    std::vector<TextFormat>{DecodeText(bytes, format.choice).format});
          EXPECT_TRUE(run.observer.messages.empty());
        }
      }
    }
  }
}

TEST(SplitTest, AFormatTheFirstBlockHidesIsFoundByTheCount) {
  // Past the first megabyte, the one read to guess the format: a GBK pair
  // makes the file GBK, a CR LF makes its line end CR LF. The lines are then
  // counted again in the file's format.
  std::string head;
  while (head.size() < (std::size_t{1} << 20) + 100)
    head += "中" + std::to_string(head.size()) + "\n";
  const std::string tails[] = {"\xB0\xA1\n\xB0\nx\n", "a\r\nb\nc\r\n"};
  for (const std::string& tail : tails) {
    for (const RunTuning& tuning : {RunTuning{}, RunTuning{4096, 1}}) {
      SCOPED_TRACE(testing::PrintToString(tail) + ", parallel from " +
                   std::to_string(tuning.split_parallel_from));
      const std::string bytes = head + tail + head;
      SplitRun run(bytes, "3", tuning);
      ASSERT_EQ(run.Run(), RunOutcome::kDone);
      const std::vector<std::string> expected = HeldParts(bytes, {}, 3);
      for (int part = 1; part <= 3; ++part) {
        EXPECT_TRUE(ReadFile(run.Part(part)) == expected[part - 1]) << part;
      }
      EXPECT_EQ(run.observer.shown_formats, std::vector<TextFormat>{DecodeText(bytes).format});
    }
  }
}

TEST(SplitTest, APipeIsReadOnceWhole) {
  SKIP_ON_WINDOWS("a named pipe in a folder");
#if !defined(_WIN32)
  SplitRun run("", "2");
  std::filesystem::remove(run.input());
  ASSERT_EQ(mkfifo(run.input().c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(run.input(), std::ios::binary) << "a\r\nb\r\nc"; });
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  writer.join();
  EXPECT_EQ(ReadFile(run.Part(1)), "a\r\nb\r\n");
  EXPECT_EQ(ReadFile(run.Part(2)), "c\r\n");
  EXPECT_TRUE(run.observer.messages.empty());
#endif
}

TEST(SplitTest, PartNamesHaveNoLeadingZeros) {
  SplitRun run(Numbered(1, 12), "12");
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"list.txt"};
  for (int i = 1; i <= 12; ++i) expected.push_back("list.txt.bak" + std::to_string(i) + ".txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFile(run.Part(12)), "12\r\n");
  EXPECT_EQ(PartFileName("D:/data/list.txt", 3), "D:/data/list.txt.bak3.txt");
}

TEST(SplitTest, CountBelowOneIsRefusedOnClick) {
  for (const char* parts : {"", "0", "-2", "abc"}) {
    SplitRun run("a\r\n", parts);
    EXPECT_EQ(run.Run(), std::nullopt) << parts;
    EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kNeedPartCount)});
    EXPECT_EQ(run.observer.status, "(initial)");
  }
}

TEST(SplitTest, CountBelowOneAtWorkerStartWritesNothing) {
  // The click saw 2; the count box holds 0 when the run reads it.
  SplitRun run("a\r\nb\r\n", "2");
  run.Live().Edit(Field::kPartCount, "0");
  EXPECT_EQ(run.Run(), RunOutcome::kStopped);
  test::ExpectStoppedBeforeWork(run, texts::kNeedPartCount);
  EXPECT_FALSE(Exists(run.Part(1)));
}

TEST(SplitTest, UnreadableInputWritesNoParts) {
  SplitRun run("a\r\n", "2");
  run.request.input_path = run.Path("missing.txt");
  EXPECT_EQ(run.Run(), RunOutcome::kStopped);
  EXPECT_EQ(run.observer.messages,
            std::vector<std::string>{std::string(texts::kCannotRead) + run.input()});
  EXPECT_FALSE(Exists(run.Part(1)));
}

TEST(SplitTest, FailedPartWriteStopsTheRun) {
  // The parts before the failed one are in place, those after it are not
  // written, and the one message names it: one part at a time, or copied two
  // at a time (parts 1 and 2, then 3 and 4).
  for (const RunTuning& tuning : {RunTuning{}, RunTuning{2, 1}}) {
    for (int failed = 1; failed <= 3; ++failed) {
      SCOPED_TRACE("part " + std::to_string(failed) + " fails, parallel from " +
                   std::to_string(tuning.split_parallel_from));
      SplitRun run(Numbered(1, 4), "4", tuning);
      std::filesystem::create_directory(run.Part(failed));  // it cannot replace a folder
      EXPECT_EQ(run.Run(), RunOutcome::kStopped);
      EXPECT_EQ(run.observer.messages,
                std::vector<std::string>{std::string(texts::kCannotWrite) + run.Part(failed)});
      for (int part = 1; part <= 4; ++part) {
        if (part < failed) {
          EXPECT_EQ(ReadFile(run.Part(part)), Numbered(part, part));
        } else if (part > failed) {
          EXPECT_FALSE(Exists(run.Part(part))) << part;
        }
      }
      EXPECT_EQ(
          run.observer.statuses,
          (std::vector<std::string>{std::string(texts::kReadingInput), std::string(texts::kReading),
                                    std::string(texts::kFailedStatus)}))
          << "no closing status of the run's own";
    }
  }
}

TEST(SplitTest, KernelCopyFaults) {
  // Copies that cannot be made go the plain way and give the same parts; a
  // failure of the disk or of the input stops the run with its message, and
  // the parts of an earlier run and the folder stay as they were.
  enum class Expect { kSameParts, kCannotWrite, kCannotRead };
  struct Case {
    const char* name;
    Faults faults;
    Expect expect;
  };
  const Case cases[] = {
      {"another file system", {.copy_error = EXDEV}, Expect::kSameParts},
      {"no such call", {.copy_error = ENOSYS}, Expect::kSameParts},
      {"not between these files", {.copy_error = EINVAL}, Expect::kSameParts},
      {"a byte per copy", {.copy_most = 1}, Expect::kSameParts},
      {"disk full", {.write_budget = 0, .copy_error = ENOSPC}, Expect::kCannotWrite},
      {"the disk cannot be flushed", {.flush_fails = true}, Expect::kCannotWrite},
      {"input fails", {.copy_error = EIO, .reads_at_fail_after_copy = true}, Expect::kCannotRead},
      {"input changes after it was counted", {.changes_after_copy = true}, Expect::kCannotRead},
  };
  const std::string text = Numbered(1, 3000) + "last";
  const RunTuning tuning{4096, std::size_t{1} << 14};
  std::vector<std::string> clean;
  {
    SplitRun run(text, "3", tuning);
    ASSERT_EQ(run.Run(), RunOutcome::kDone);
    for (int part = 1; part <= 3; ++part) clean.push_back(ReadFile(run.Part(part)));
    EXPECT_EQ(clean[0] + clean[1] + clean[2], text + "\r\n");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitRun run(text, "3", tuning);
    for (int part = 1; part <= 3; ++part) WriteFile(run.Part(part), "old\r\n");
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) {
      entries.insert(entry.path().filename().string());
    }
    std::optional<RunOutcome> outcome;
    {
      FaultsInForce faults(c.faults);
      outcome = run.Run();
    }
    std::vector<std::string> parts;
    for (int part = 1; part <= 3; ++part) parts.push_back(ReadFile(run.Part(part)));
    if (c.expect == Expect::kSameParts) {
      EXPECT_EQ(outcome, RunOutcome::kDone);
      EXPECT_EQ(parts, clean);
      EXPECT_TRUE(run.observer.messages.empty());
    } else {
      EXPECT_EQ(outcome, RunOutcome::kStopped);
      const std::string message = c.expect == Expect::kCannotRead
                                      ? std::string(texts::kCannotRead) + run.input()
                                      : std::string(texts::kCannotWrite) + run.Part(1);
      EXPECT_EQ(run.observer.messages, std::vector<std::string>{message});
      EXPECT_EQ(parts, std::vector<std::string>(3, "old\r\n"));
    }
    std::set<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) {
      after.insert(entry.path().filename().string());
    }
    EXPECT_EQ(after, entries) << "no temporary file stays";
  }
}

}  // namespace
}  // namespace mirelant::ops
