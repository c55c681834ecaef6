// Inputs nobody should feed a text tool, and what each operation makes of them:
// binary files, a single 100 MB line, ten million empty lines, UTF-16 and
// UTF-8 files, paths with Chinese characters and spaces, a folder tree that
// links back into itself, a folder of 10,000 files, part counts and generate
// counts at the edges of the integer range, and files too large for the memory
// the process may use. Each gives what the definitions give, or a clear
// message: never a crash, a hang or a lost file.
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "folder_run.h"
#include "fuzz/naive.h"
#include "in_child.h"
#include "links.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/text.h"
#include "platform.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::FolderRun;
using test::Params;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The large inputs take a second or two in a Release build; under a sanitizer
// they take minutes, and what they check there is checked by the small ones.
#define SKIP_LARGE_UNDER_SANITIZERS() \
  if (kSanitized) GTEST_SKIP() << "large input: skipped under sanitizers"

// A run of op in a fresh folder, seeded.
struct OpRun : FolderRun {
  explicit OpRun(Operation op) : FolderRun(op) { request.seed = 99; }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines of a text as the definition cuts them.
std::vector<std::string> LinesOf(const std::string& text) { return naive::SplitText(text, "\r\n"); }

// Every line once, first seen first.
std::string Deduplicated(const std::string& text) {
  std::vector<std::string> kept;
  for (const std::string& line : LinesOf(text)) {
    if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
  }
  return Joined(kept);
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines = LinesOf(text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The operations over one input file, each with the output it must give by
// the definitions (naive.h), written to out.txt (split: its part files).
struct LineOps {
  TempDir dir;
  std::string input = dir.Path("in.txt");
  std::string out = dir.Path("out.txt");

  explicit LineOps(const std::string& bytes) { WriteFile(input, bytes); }

  // Read as GBK with CR LF whatever the bytes hold, as the definitions do.
  void Setup(FolderRun& run, const Params& params = test::NoParams()) const {
    run.request.input_path = input;
    run.observer.save_path = out;
    run.request.format = {Encoding::kGbk, LineEnd::kCrLf};
    params(run.request);
  }

  // Checks dedup, shuffle (as a multiset), extract (left of "="), replace
  // ("=|==") and split (into 2) against text, the input cut at its first NUL.
  void CheckAll(const std::string& text, const std::string& what) {
    OpRun dedup(Operation::kRemoveDuplicates);
    Setup(dedup);
    EXPECT_EQ(dedup.Run(), RunOutcome::kDone) << what;
    EXPECT_TRUE(ReadFile(out) == Deduplicated(text)) << what << ": dedup";

    OpRun shuffle(Operation::kShuffle);
    Setup(shuffle);
    EXPECT_EQ(shuffle.Run(), RunOutcome::kDone) << what;
    EXPECT_TRUE(SortedLines(ReadFile(out)) == SortedLines(text)) << what << ": shuffle";

    OpRun extract(Operation::kExtract);
    Setup(extract, test::Extract(ExtractMode::kLeft, "="));
    EXPECT_EQ(extract.Run(), RunOutcome::kDone) << what;
    std::vector<std::string> pieces;
    for (const std::string& line : LinesOf(text))
      pieces.push_back(naive::TextBeforeFirst(line, "="));
    EXPECT_TRUE(ReadFile(out) == Joined(pieces)) << what << ": extract";

    OpRun replace(Operation::kReplace);
    Setup(replace, test::Rules("=|=="));
    EXPECT_EQ(replace.Run(), RunOutcome::kDone) << what;
    EXPECT_TRUE(ReadFile(out) == naive::ReplaceText(text, "=", "==", 1, -1)) << what << ": replace";

    OpRun split(Operation::kSplit);
    Setup(split, test::Parts(2));
    EXPECT_EQ(split.Run(), RunOutcome::kDone) << what;
    const std::vector<std::string> lines = LinesOf(text);
    const std::size_t first = (lines.size() + 1) / 2;
    EXPECT_TRUE(ReadFile(input + ".bak1.txt") ==
                Joined({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first)}))
        << what << ": split part 1";
    EXPECT_TRUE(ReadFile(input + ".bak2.txt") ==
                Joined({lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()}))
        << what << ": split part 2";

    // Each says where a NUL cut the text, split reading block by block too.
    std::vector<std::string> notes;
    if (text.size() < ReadFile(input).size()) {
      notes.push_back(input + "：第" + std::to_string(text.size() + 1) +
                      std::string(texts::kNulAfter));
    }
    for (const OpRun* run : {&dedup, &shuffle, &extract, &replace, &split}) {
      EXPECT_TRUE(run->observer.messages.empty()) << what;
      EXPECT_EQ(run->observer.notes, notes) << what;
    }
  }
};

std::string AllByteValues(int from) {
  std::string bytes;
  for (int b = from; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(HostileTest, BinaryFiles) {
  // Every byte value but NUL, then a NUL and all of them again: the text is
  // the bytes before the NUL, with one CR LF in it and a lead byte at the end.
  const std::string text = AllByteValues(1);
  LineOps ops(text + '\0' + AllByteValues(0));
  ops.CheckAll(text, "bytes 1 to 255");

  // A file that starts with NUL is an empty text: no lines, no output.
  LineOps starts_with_nul(AllByteValues(0));
  OpRun dedup(Operation::kRemoveDuplicates);
  starts_with_nul.Setup(dedup);
  EXPECT_EQ(dedup.Run(), RunOutcome::kNoLines);
  EXPECT_FALSE(Exists(starts_with_nul.out));
  EXPECT_EQ(dedup.observer.status, texts::kNoLinesStatus);
  // Each says where the text was cut.
  EXPECT_EQ(
      dedup.observer.notes,
      std::vector<std::string>{starts_with_nul.input + "：第1字节处有空字符，其后的内容未处理"});

  // In a merged folder, a binary file gives its bytes before the first NUL.
  OpRun merge(Operation::kMerge);
  WriteFile(merge.Path("tree/image.bin"), "GIF8\x01\xff" + std::string(1, '\0') + "rest");
  merge.request.input_path = merge.Path("tree");
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_EQ(merge.Output(), "GIF8\x01\xff");
  EXPECT_EQ(merge.observer.notes,
            std::vector<std::string>{merge.Path("tree/image.bin") +
                                     "：第7字节处有空字符，其后的内容未处理"});
}

// A UTF-16 file with an odd byte count: the last byte makes no character.
// Work that writes all the lines back ends its output with it, as it stands;
// work that picks pieces or joins files leaves it out. Either way a note says
// which.
TEST(HostileTest, Utf16WithAnOddByteCount) {
  const auto utf16 = [](std::string_view ascii) {
    std::string bytes;
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const std::string mark = "\xFF\xFE";
  const std::string odd = "\x7F";
  struct Case {
    const char* name;
    Operation op;
    test::Params params;
    std::string output;  // the output, or the last part of a split
  };
  const Case cases[] = {
      {"dedup", Operation::kRemoveDuplicates, test::NoParams(), mark + utf16("a\r\nc\r\n") + odd},
      {"dedup, counted", Operation::kRemoveDuplicates,
       [](RunRequest& request) { request.count_lines = true; },
       mark + utf16("a\t2\r\nc\t1\r\n") + odd},
      {"replace", Operation::kReplace, test::Rules("a|bb"),
       mark + utf16("bb\r\nbb\r\nc\r\n") + odd},
      // The part with the last line holds it; a part with more parts than
      // lines after it stays empty.
      {"split", Operation::kSplit, test::Parts(2), mark + utf16("c\r\n") + odd},
      {"extract", Operation::kExtract, test::Extract(ExtractMode::kLeft, "a"),
       mark + utf16("\r\n\r\n\r\n")},
      {"compare", Operation::kCompare, test::Compare("other.txt", CompareMode::kSubtract),
       mark + utf16("c\r\n")},
  };
  for (const Case& c : cases) {
    OpRun run(c.op);
    run.Input(mark + utf16("a\r\na\r\nc\r\n") + odd);
    WriteFile(run.Path("other.txt"), mark + utf16("a\r\n"));
    c.params(run.request);
    if (!run.request.other_path.empty()) run.request.other_path = run.Path("other.txt");
    EXPECT_EQ(run.Run(), RunOutcome::kDone) << c.name;
    const std::string output =
        c.op == Operation::kSplit ? ReadFile(run.request.input_path + ".bak2.txt") : run.Output();
    EXPECT_EQ(output, c.output) << c.name;
    const bool kept = c.output.size() % 2 != 0;
    EXPECT_EQ(run.observer.notes,
              std::vector<std::string>{run.request.input_path + "：" +
                                       std::string(kept ? texts::kOddByteKept : texts::kOddByte)})
        << c.name;
  }

  // Shuffled lines come first, the byte last.
  OpRun shuffle(Operation::kShuffle);
  shuffle.Input(mark + utf16("1\r\n2\r\n3\r\n4\r\n") + odd);
  EXPECT_EQ(shuffle.Run(), RunOutcome::kDone);
  EXPECT_EQ(shuffle.Output().size(), 2 + 12 * 2 + 1);
  EXPECT_TRUE(shuffle.Output().ends_with(utf16("\r\n") + odd));

  // In a merge the byte would shift every character after it: left out.
  OpRun merge(Operation::kMerge);
  WriteFile(merge.Path("tree/1.txt"), mark + utf16("a\r\n") + odd);
  WriteFile(merge.Path("tree/2.txt"), mark + utf16("b\r\n"));
  merge.request.input_path = merge.Path("tree");
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_TRUE(merge.Output() == mark + utf16("a\r\nb\r\n"));
  EXPECT_EQ(merge.observer.notes, std::vector<std::string>{merge.Path("tree/1.txt") + "：" +
                                                           std::string(texts::kOddByte)});

  // No lines, no output to keep it in; after a NUL it is part of what the cut
  // left out, which the one note tells.
  OpRun alone(Operation::kRemoveDuplicates);
  alone.Input(mark + odd);
  EXPECT_EQ(alone.Run(), RunOutcome::kNoLines);
  EXPECT_EQ(alone.observer.notes, std::vector<std::string>{alone.request.input_path + "：" +
                                                           std::string(texts::kOddByte)});
  // Replace writes a text without lines all the same: the byte stays out of
  // it, as its note says.
  OpRun replace_alone(Operation::kReplace);
  replace_alone.Input(mark + odd);
  replace_alone.request.rules = "a|b";
  EXPECT_EQ(replace_alone.Run(), RunOutcome::kDone);
  EXPECT_TRUE(replace_alone.Output() == mark);
  EXPECT_EQ(replace_alone.observer.notes,
            std::vector<std::string>{replace_alone.request.input_path + "：" +
                                     std::string(texts::kOddByte)});
  OpRun cut(Operation::kRemoveDuplicates);
  cut.Input(mark + utf16("a\r\n") + std::string(2, '\0') + utf16("b") + odd);
  EXPECT_EQ(cut.Run(), RunOutcome::kDone);
  EXPECT_TRUE(cut.Output() == mark + utf16("a\r\n"));
  EXPECT_EQ(cut.observer.notes, std::vector<std::string>{cut.request.input_path +
                                                         "：第9字节处有空字符，其后的内容未处理"});
}

TEST(HostileTest, UnicodeFiles) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      // Forced to GBK: UTF-16 LE and BE with their marks give only the bytes
      // before the first NUL.
      {"UTF-16 LE", std::string("\xFF\xFE"
                                "a\0=\0b\0\r\0\n\0",
                                12)},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\0=\0b\0\r\0\n", 12)},
      // UTF-8: three-byte characters pair up as GBK does, so the CR LF after
      // an odd number of them is taken into a pair and not seen.
      {"UTF-8",
       "\xE4\xB8\xAD\xE6\x96\x87=1\r\n\xE4\xB8\xAD\r\nx=\xE4\xB8\xAD\r\n\xE4\xB8\xAD\xE6\x96\x87="
       "1"},
      {"UTF-8 with mark", "\xEF\xBB\xBFk=v\r\nk=v\r\n"},
  };
  for (const Case& c : cases) {
    LineOps ops(c.bytes);
    ops.CheckAll(c.bytes.substr(0, c.bytes.find('\0')), c.name);
  }
}

TEST(HostileTest, ChineseNamesWithSpaces) {
  TempDir dir;
  const std::string folder = dir.Path("数据 目录");
  const std::string input = folder + "/列表 一.txt";
  // Names are UTF-8, as the file system holds them; contents are GBK.
  const std::string yi = "\xD2\xD2", jia = "\xBC\xD7", bing = "\xB1\xFB";
  WriteFile(input, yi + "\r\n" + jia + "\r\n" + yi + "\r\n");
  WriteFile(folder + "/子 目录/二.txt", bing + "\r\n");

  OpRun dedup(Operation::kRemoveDuplicates);
  dedup.request.input_path = input;
  dedup.observer.save_path = dir.Path("结果 文件.txt");
  EXPECT_EQ(dedup.Run(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(dir.Path("结果 文件.txt")), yi + "\r\n" + jia + "\r\n");

  OpRun split(Operation::kSplit);
  split.request.input_path = input;
  split.request.part_count = 2;
  EXPECT_EQ(split.Run(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(folder + "/列表 一.txt.bak1.txt"), yi + "\r\n" + jia + "\r\n");
  EXPECT_EQ(ReadFile(folder + "/列表 一.txt.bak2.txt"), yi + "\r\n");

  OpRun merge(Operation::kMerge);
  merge.request.input_path = folder + "/子 目录";
  merge.observer.save_path = dir.Path("合并 结果.txt");
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(dir.Path("合并 结果.txt")), bing + "\r\n");

  // The message names the path byte for byte.
  OpRun missing(Operation::kShuffle);
  missing.request.input_path = folder + "/不存在 的.txt";
  missing.observer.save_path = dir.Path("结果 文件.txt");
  EXPECT_EQ(missing.Run(), RunOutcome::kStopped);
  EXPECT_EQ(missing.observer.messages,
            std::vector<std::string>{std::string(texts::kCannotRead) + missing.request.input_path});
  EXPECT_EQ(ReadFile(dir.Path("结果 文件.txt")), yi + "\r\n" + jia + "\r\n");
}

TEST(HostileTest, FolderTreeThatLinksBackIntoItself) {
  OpRun merge(Operation::kMerge);
  const fs::path root = merge.dir.path() / "T";
  WriteFile((root / "a.txt").string(), "A\r\n");
  WriteFile((root / "S/b.txt").string(), "B\r\n");
#if defined(_WIN32)
  // Junctions (reparse points under Wine) to the folder above, itself and the root.
  ASSERT_TRUE(test::MakeFolderLink(root, root / "S" / "up"));
  ASSERT_TRUE(test::MakeFolderLink(root / "S", root / "S" / "here"));
  ASSERT_TRUE(test::MakeFolderLink(root, root / "S" / "root"));
#else
  fs::create_directory_symlink("..", root / "S" / "up");
  fs::create_directory_symlink(".", root / "S" / "here");
  fs::create_directory_symlink(root, root / "S" / "root");
  // A named pipe would block a reader for ever; it is not a file to merge.
  ASSERT_EQ(mkfifo((root / "S" / "pipe").c_str(), 0600), 0);
#endif
  merge.request.input_path = root.string();
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_EQ(merge.Output(), "A\r\nB\r\n");

  // Links to files are merged as the files they lead to: a relative link out
  // of the tree, and a chain of two links below it.
  OpRun linked(Operation::kMerge);
  WriteFile(linked.Path("outside.txt"), "O\r\n");
  const fs::path links = linked.dir.path() / "U";
  fs::create_directories(links / "sub");
  if (!test::MakeFileLink("../outside.txt", links / "link.txt") ||
      !test::MakeFileLink("../link.txt", links / "sub" / "chain")) {
    GTEST_SKIP() << "this user may not make links to files";
  }
  linked.request.input_path = links.string();
  EXPECT_EQ(linked.Run(), RunOutcome::kDone);
  EXPECT_EQ(linked.Output(), "O\r\nO\r\n");
}

TEST(HostileTest, FolderOfTenThousandFiles) {
  OpRun merge(Operation::kMerge);
  const fs::path root = merge.dir.path() / "many";
  fs::create_directory(root);
  // Within one folder the files come in natural name order: 9.txt before 10.txt.
  std::string in_name_order;
  for (int i = 0; i < 10000; ++i) {
    const std::string line = "file " + std::to_string(i) + "\r\n";
    std::ofstream((root / (std::to_string(i) + ".txt")).string(), std::ios::binary) << line;
    in_name_order += line;
  }
  merge.request.input_path = root.string();
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_TRUE(merge.Output() == in_name_order);
}

// A merge whose output lies in the merged folder merges the output's old
// content, and says so; a run that passes nothing over says nothing else.
TEST(HostileTest, MergeIntoItsOwnFolder) {
  OpRun merge(Operation::kMerge);
  WriteFile(merge.Path("tree/a.txt"), "a\r\n");
  merge.request.input_path = merge.Path("tree");
  merge.observer.save_path = merge.Path("tree/out.txt");
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_TRUE(merge.observer.notes.empty());
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(merge.Path("tree/out.txt")), "a\r\na\r\n");
  EXPECT_EQ(merge.observer.notes, std::vector<std::string>{std::string(texts::kOutputMerged) +
                                                           merge.Path("tree/out.txt")});
}

#if !defined(_WIN32)
// A tree deeper than the system's path limit is merged like any other,
// folder by folder below the limit (a 2,600-level tree once lost its only
// file).
TEST(HostileTest, MergeOfATreeDeeperThanThePathLimit) {
  OpRun merge(Operation::kMerge);
  WriteFile(merge.Path("tree/top.txt"), "top\r\n");
  const std::string level(200, 'd');
  int folder = open(merge.Path("tree").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  std::size_t path_length = merge.Path("tree").size();
  for (int depth = 0; depth < 30; ++depth) {
    ASSERT_EQ(mkdirat(folder, level.c_str(), 0755), 0);
    const int deeper = openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY);
    close(folder);
    ASSERT_GE(deeper, 0);
    folder = deeper;
    path_length += 1 + level.size();
  }
  const int file = openat(folder, "deep.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "deep\r\n", 6), 6);
  close(file);
  close(folder);
  ASSERT_GT(path_length, std::size_t{PATH_MAX});

  merge.request.input_path = merge.Path("tree");
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_EQ(merge.Output(), "top\r\ndeep\r\n");
  EXPECT_TRUE(merge.observer.notes.empty());
}
#endif

TEST(HostileTest, OneLineOfOneHundredMegabytes) {
  SKIP_LARGE_UNDER_SANITIZERS();
  std::string line(100 << 20, 'x');
  line.replace(line.size() - 10, 1, "=");
  LineOps ops(line);
  OpRun dedup(Operation::kRemoveDuplicates);
  ops.Setup(dedup);
  EXPECT_EQ(dedup.Run(), RunOutcome::kDone);
  EXPECT_TRUE(ReadFile(ops.out) == line + "\r\n");

  OpRun extract(Operation::kExtract);
  ops.Setup(extract, test::Extract(ExtractMode::kRight, "="));
  EXPECT_EQ(extract.Run(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(ops.out), "xxxxxxxxx\r\n");

  OpRun replace(Operation::kReplace);
  ops.Setup(replace, test::Rules("xx|y"));
  EXPECT_EQ(replace.Run(), RunOutcome::kDone);
  const std::string replaced = ReadFile(ops.out);
  EXPECT_EQ(replaced.size(), line.size() / 2 + 1);
  EXPECT_EQ(replaced.substr(replaced.size() - 7), "y=yyyyx");

  OpRun split(Operation::kSplit);
  ops.Setup(split, test::Parts(3));
  EXPECT_EQ(split.Run(), RunOutcome::kDone);
  EXPECT_EQ(fs::file_size(ops.input + ".bak1.txt"), line.size() + 2);
  EXPECT_EQ(fs::file_size(ops.input + ".bak3.txt"), 0u);
}

TEST(HostileTest, TenMillionEmptyLines) {
  SKIP_LARGE_UNDER_SANITIZERS();
  std::string text;
  text.reserve(20'000'000);
  for (int i = 0; i < 10'000'000; ++i) text += "\r\n";
  LineOps ops(text);

  OpRun dedup(Operation::kRemoveDuplicates);
  ops.Setup(dedup);
  EXPECT_EQ(dedup.Run(), RunOutcome::kDone);
  EXPECT_EQ(ReadFile(ops.out), "\r\n");

  for (const Operation op : {Operation::kShuffle, Operation::kExtract}) {
    OpRun run(op);
    ops.Setup(run, test::Extract(ExtractMode::kBetween, "a", "b"));
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_TRUE(ReadFile(ops.out) == text);
  }

  OpRun split(Operation::kSplit);
  ops.Setup(split, test::Parts(3));
  EXPECT_EQ(split.Run(), RunOutcome::kDone);
  EXPECT_EQ(fs::file_size(ops.input + ".bak1.txt"), 3'333'334u * 2);
  EXPECT_EQ(fs::file_size(ops.input + ".bak3.txt"), 3'333'333u * 2);
}

TEST(HostileTest, CountsAtTheEdges) {
  // Counts as their boxes hold them (GBK): the click reads the number a text
  // starts with, as the window does, and the run reads the text again.
  struct Case {
    std::string count;
    int lines;  // 0: refused with the message
  };
  const Case cases[] = {
      {"-2147483648", 0}, {"0", 0},          {"", 0},
      {"-1", 0},          {"2147483648", 0},  // wraps to the lowest value
      {"3 parts", 3},     {"3abc", 3},       {"+3", 3},
      {" 3", 3},          {"\xA3\xB3", 3},  // full-width 3
      {"4294967299", 3},                    // wraps to 3
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.count);
    for (const auto& [op, field, refusal] :
         {std::tuple{Operation::kSplit, Field::kPartCount, texts::kNeedPartCount},
          std::tuple{Operation::kGenerate, Field::kGenerateCount, texts::kNeedCount}}) {
      OpRun run(op);
      run.Input("a\r\nb\r\nc\r\nd\r\ne\r\n");
      const std::int32_t count = TextToInt(c.count);
      run.request.part_count = count;
      test::Generate("%", count)(run.request);
      run.Live().Edit(field, test::Typed(c.count));
      if (c.lines == 0) {
        EXPECT_EQ(RefusalOf(run.request), refusal) << what;
        // Had the click seen another count, the run refuses this one itself.
        run.request.part_count = run.request.generate_count = 1;
        EXPECT_EQ(run.Run(), RunOutcome::kStopped) << what;
        EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(refusal)}) << what;
        EXPECT_FALSE(Exists(run.Path("out.txt"))) << what;
        EXPECT_FALSE(Exists(run.Path("in.txt.bak1.txt"))) << what;
        continue;
      }
      EXPECT_EQ(run.Run(), RunOutcome::kDone) << what;
      if (op == Operation::kGenerate) {
        EXPECT_EQ(LinesOf(run.Output()).size(), 3u) << what;
      } else {
        EXPECT_EQ(ReadFile(run.Path("in.txt.bak3.txt")), "e\r\n") << what;
        EXPECT_FALSE(Exists(run.Path("in.txt.bak4.txt"))) << what;
      }
    }
  }
}

TEST(HostileTest, APartThatIsTheInputStopsTheSplit) {
  // A part file that is a hard link of the input, or an input that is a link
  // to one of its own parts: writing that part would overwrite the input
  // while it is still read. The run stops before anything is written.
  struct Case {
    const char* name;
    std::function<bool(FolderRun&)> prepare;  // false: the system would not make it
  };
  const Case cases[] = {
    {"a part that is a hard link of the input",
     [](FolderRun& run) {
       run.Input("a\r\nb\r\nc\r\n");
       fs::create_hard_link(run.Path("in.txt"), run.Path("in.txt.bak2.txt"));
       return true;
     }},
#if !defined(_WIN32)  // under Wine a link to a file is the host's, which Wine shows as the file
    {"an input that is a link to its own part",
     [](FolderRun& run) {
       WriteFile(run.Path("in.txt.bak2.txt"), "a\r\nb\r\nc\r\n");
       run.request.input_path = run.Path("in.txt");
       return test::MakeFileLink(run.Path("in.txt.bak2.txt"), run.Path("in.txt"));
     }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderRun run(Operation::kSplit);
    run.request.part_count = 3;
    WriteFile(run.Path("in.txt.bak1.txt"), "old\r\n");
    if (!c.prepare(run)) {
      GTEST_SKIP() << "this user may not make links to files";
    }
    const auto entries = test::NamesBelow(run.dir.path());
    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kCannotWrite) +
                                                              run.Path("in.txt.bak2.txt")});
    EXPECT_EQ(ReadFile(run.Path("in.txt")), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(ReadFile(run.Path("in.txt.bak1.txt")), "old\r\n");
    EXPECT_EQ(test::NamesBelow(run.dir.path()), entries);
  }
}

// Asks the run to stop once a file exists.
class StopOnceThere : public test::ScriptedObserver {
 public:
  explicit StopOnceThere(std::string path) : path_(std::move(path)) {}
  bool StopRequested() override { return Exists(path_) || ScriptedObserver::StopRequested(); }

 private:
  std::string path_;
};

TEST(HostileTest, ASplitIntoManyEmptyPartsCanBeStopped) {
  // Two lines into 20000 parts: the empty parts after the second move no
  // byte of the input on, and the stop is seen all the same (each part asks
  // before it is put in place). The parts written stay, as those of any
  // split stopped midway.
  for (const bool streamed : {true, false}) {
    SCOPED_TRACE(streamed ? "GBK, streamed" : "UTF-16, held whole");
    TempDir dir;
    WriteFile(dir.Path("in.txt"), streamed ? std::string("a\r\nb\r\n")
                                           : std::string("\xFF\xFE"
                                                         "a\0\r\0\n\0b\0\r\0\n\0",
                                                         14));
    RunRequest request;
    request.operation = Operation::kSplit;
    request.input_path = dir.Path("in.txt");
    request.part_count = 20000;
    StopOnceThere observer(dir.Path("in.txt.bak5.txt"));
    EXPECT_EQ(RunOperation(request, observer), RunOutcome::kStopped);
    EXPECT_TRUE(Exists(dir.Path("in.txt.bak5.txt")));
    EXPECT_FALSE(Exists(dir.Path("in.txt.bak7.txt")));
    EXPECT_TRUE(observer.messages.empty());
  }
}

// ---------------------------------------------------------------------------
// Memory exhaustion, in a child process whose address space is limited.

#if !defined(_WIN32)
// Limits the address space to what the process maps now plus extra bytes.
bool LimitMemory(std::size_t extra) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const auto bytes =
      static_cast<rlim_t>(pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra);
  const rlimit limit{bytes, bytes};
  return pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}
#endif

TEST(HostileTest, FilesTooLargeForMemory) {
  SKIP_ON_WINDOWS("a child process with a limited address space");
  if (kSanitized) GTEST_SKIP() << "sanitizers reserve more address space than any limit allows";
#if !defined(_WIN32)
  TempDir dir;
  const auto write_repeated = [](const std::string& path, const std::string& unit, int megabytes) {
    std::string block;
    while (block.size() < (1u << 20)) block += unit;
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < megabytes; ++i) out << block;
  };
  write_repeated(dir.Path("big.txt"), "b", 96);       // cannot even be read
  write_repeated(dir.Path("mid.txt"), "b", 30);       // read, but replaced it doubles
  write_repeated(dir.Path("lines.txt"), "\r\n", 48);  // read, but 24 million lines do not fit
  fs::create_directory(dir.path() / "tree");
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    fs::copy(dir.Path("mid.txt"), dir.path() / "tree" / name);  // together too large
  }
  WriteFile(dir.Path("out.txt"), "old\r\n");

  struct Case {
    const char* name;
    Operation op;
    std::string input;
  };
  const Case cases[] = {
      {"read", Operation::kRemoveDuplicates, dir.Path("big.txt")},
      {"lines", Operation::kRemoveDuplicates, dir.Path("lines.txt")},
      {"lines", Operation::kShuffle, dir.Path("lines.txt")},
      {"replace", Operation::kReplace, dir.Path("mid.txt")},
      {"merge", Operation::kMerge, dir.Path("tree")},
  };
  for (const Case& c : cases) {
    const std::string report = test::InChild([&] {
      if (!LimitMemory(64 << 20)) return std::string("could not limit memory");
      std::string failures;
      OpRun run(c.op);
      run.request.input_path = c.input;
      run.observer.save_path = dir.Path("out.txt");
      run.request.rules = "b|cc";
      if (run.Run() != RunOutcome::kStopped) failures += "not stopped; ";
      const std::vector<std::string>& messages = run.observer.messages;
      if (messages != std::vector<std::string>{std::string(texts::kOutOfMemory)}) {
        failures += "messages " + testing::PrintToString(messages) + "; ";
      }
      if (ReadFile(dir.Path("out.txt")) != "old\r\n") failures += "old output changed; ";
      // The process goes on.
      OpRun again(Operation::kRemoveDuplicates);
      again.Input("s\r\ns\r\n");
      if (again.Run() != RunOutcome::kDone || again.Output() != "s\r\n") {
        failures += "the next run failed; ";
      }
      return failures;
    });
    EXPECT_EQ(report, "") << c.name;
    EXPECT_FALSE(Exists(c.input + ".bak1.txt")) << c.name;
  }
  // Split streams its input a block at a time: a file larger than the memory
  // allowed is split all the same.
  const std::string split_report = test::InChild([&] {
    if (!LimitMemory(64 << 20)) return std::string("could not limit memory");
    OpRun split(Operation::kSplit);
    split.request.input_path = dir.Path("big.txt");
    split.request.part_count = 2;
    if (split.Run() != RunOutcome::kDone) return testing::PrintToString(split.observer.messages);
    return std::string();
  });
  EXPECT_EQ(split_report, "");
  EXPECT_EQ(fs::file_size(dir.Path("big.txt.bak1.txt")),
            (96u << 20) + 2);  // the one line and CR LF
  EXPECT_EQ(fs::file_size(dir.Path("big.txt.bak2.txt")), 0u);
#endif
}

}  // namespace
}  // namespace mirelant::ops
