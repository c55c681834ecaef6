// Merge files: breadth-first natural name order in a nested tree, which
// entries count as files, links, roots that are not folders, the round trip
// of a split, and the notes of what a merge passes over or leaves out.
#include "mirelant/ops/merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "folder_run.h"
#include "links.h"
#include "mirelant/ops/settings.h"

namespace mirelant::ops {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::FolderRun;
using test::ReadFile;
using test::WriteFile;

// T/z.txt, hidden and extensionless files, a file with a NUL (not named
// nul: Windows keeps that name for a device); S1 and S2 one
// level down, U and V two levels down; a link from S1 back to T (on Windows a
// junction), a link to a file and a broken link in S2 (where the system lets
// this user make them).
class MergeTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Path("z.txt"), "z\r\n");
    WriteFile(Path(".hidden"), "h");
    WriteFile(Path("readme"), "r");
    WriteFile(Path("binary.bin"), std::string("n\0junk", 6));
    WriteFile(Path("S1/x.txt"), "x");
    WriteFile(Path("S1/U/c.txt"), "c");
    WriteFile(Path("S2/y.txt"), "y");
    WriteFile(Path("S2/V/d.txt"), "d");
    ASSERT_TRUE(test::MakeFolderLink(root_, root_ / "S1" / "loop"));
    test::MakeFileLink(root_ / "z.txt", root_ / "S2" / "zlink");
    test::MakeFileLink(root_ / "missing", root_ / "S2" / "broken");
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Breadth first in natural name order: T's files, then S1's and S2's, then
  // U's and V's. Every file but the last ends in a line end, its own or one
  // added so that it does not run into the next; binary.bin ends at its NUL.
  static std::string Expected() {
    return "h\r\nn\r\nr\r\nz\r\n"  // .hidden binary.bin readme z.txt
           "x\r\n"                 // S1/x.txt (S1/loop is a folder link)
           "y\r\nz\r\n"            // S2/y.txt S2/zlink (S2/broken is no file)
           "c\r\nd";               // S1/U/c.txt S2/V/d.txt
  }

  test::TempDir dir_;
  fs::path root_ = dir_.path() / "T";
};

TEST_F(MergeTreeTest, BreadthFirstInNaturalNameOrder) {
  // With and without a trailing slash; the second output lies inside the tree
  // and is written only after the visit, so it is not merged into itself.
  const std::string expected = Expected();
  struct Case {
    std::string root, output;
  };
  const Case cases[] = {{root_.string(), dir_.Path("out.txt")},
                        {root_.string() + "/", Path("out.txt")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    FolderRun run(Operation::kMerge);
    run.request.input_path = c.root;
    run.observer.save_path = c.output;
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_EQ(ReadFile(c.output), expected);
    EXPECT_EQ(run.observer.status.rfind(texts::kProcessedIn, 0), 0u) << run.observer.status;
    EXPECT_TRUE(run.observer.messages.empty());
    const std::string nul_file = c.root + (c.root.ends_with('/') ? "" : "/") + "binary.bin";
    EXPECT_EQ(run.observer.notes,
              std::vector<std::string>{nul_file + "：第2字节处有空字符，其后的内容未处理"});
  }
  // Sources stay.
  for (const char* name : {"z.txt", ".hidden", "S1/x.txt", "S1/U/c.txt", "S2/V/d.txt"}) {
    EXPECT_TRUE(Exists(Path(name))) << name;
  }
}

// Digits compare as numbers, letters without case (so "_" comes before
// them, and "B.txt" after "a10b"), the rest by code point; names equal so
// (7 and 07) by their bytes. Files and subfolders alike. (No two names that
// differ in case alone: a Windows folder cannot hold both.)
TEST(MergeTest, EntriesComeInNaturalNameOrder) {
  const std::vector<std::string> in_order = {
      "-1",
      "07",
      "7",
      "8",
      "10",
      "_",
      "a.txt",
      "a2b",
      "a2b3",
      "a02c",
      "a10b",
      "B.txt",
      "x.txt.bak2.txt",
      "x.txt.bak10.txt",
      "z",
      "中",
  };
  FolderRun run(Operation::kMerge);
  std::string expected;
  for (std::size_t i = 0; i < in_order.size(); ++i) {
    // Created in an order of their own.
    const std::string& name = in_order[(i * 7) % in_order.size()];
    WriteFile(run.Path("T/" + name), name + "\n");
  }
  for (const std::string& name : in_order) expected += name + "\n";
  WriteFile(run.Path("T/sub10/x"), "sub10\n");
  WriteFile(run.Path("T/sub9/x"), "sub9\n");
  run.request.input_path = run.Path("T");
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_EQ(run.Output(), expected + "sub9\nsub10\n");
}

// A folder of parts merges back to the bytes that were split (a text whose
// last line ends in its line end: a split ends every line), whatever order
// the file system lists the parts in.
TEST(MergeTest, SplitPartsMergeBackToTheOriginal) {
  std::string original;
  for (int i = 1; i <= 100; ++i) original += "第 " + std::to_string(i) + " 行\n";
  FolderRun split(Operation::kSplit);
  split.Input(original, "x.txt");
  split.request.part_count = 12;
  ASSERT_EQ(split.Run(), RunOutcome::kDone);
  fs::remove(split.Path("x.txt"));
  ASSERT_TRUE(Exists(split.Path("x.txt.bak12.txt")));

  FolderRun merge(Operation::kMerge);
  merge.request.input_path = split.dir.path().string();
  EXPECT_EQ(merge.Run(), RunOutcome::kDone);
  EXPECT_TRUE(merge.Output() == original);
}

TEST(MergeTest, RootThatIsNoFolderWritesNothing) {
  for (const std::string name : {"file.txt", "missing"}) {
    FolderRun run(Operation::kMerge);
    WriteFile(run.Path("file.txt"), "a\r\n");
    run.request.input_path = run.Path(name);
    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    test::ExpectStoppedBeforeWork(run, std::string(texts::kCannotReadFolder) + run.Path(name));
  }
}

TEST(MergeTest, TreeOfEmptyFoldersGivesEmptyOutput) {
  FolderRun run(Operation::kMerge);
  fs::create_directories(run.dir.path() / "T" / "A" / "B");
  run.request.input_path = run.Path("T");
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_TRUE(Exists(run.Path("out.txt")));
  EXPECT_EQ(run.Output(), "");
}

}  // namespace
}  // namespace mirelant::ops
