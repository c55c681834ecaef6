// Merge files: breadth-first order in a nested tree, which entries count as
// files, links, and roots that are not folders.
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

// The texts of the named entries of folder, in the order the file system lists
// them (the order a merge must follow within one folder).
std::string InListingOrder(const fs::path& folder,
                           const std::map<std::string, std::string>& texts) {
  std::string out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    auto it = texts.find(entry.path().filename().string());
    if (it != texts.end()) out += it->second;
  }
  return out;
}

// T/z.txt, hidden and extensionless files, a file with a NUL; S1 and S2 one
// level down, U and V two levels down; a link from S1 back to T (on Windows a
// junction), a link to a file and a broken link in S2 (where the system lets
// this user make them).
class MergeTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Path("z.txt"), "z\r\n");
    WriteFile(Path(".hidden"), "h");
    WriteFile(Path("readme"), "r");
    WriteFile(Path("nul.bin"), std::string("n\0junk", 6));
    WriteFile(Path("S1/x.txt"), "x");
    WriteFile(Path("S1/U/c.txt"), "c");
    WriteFile(Path("S2/y.txt"), "y");
    WriteFile(Path("S2/V/d.txt"), "d");
    ASSERT_TRUE(test::MakeFolderLink(root_, root_ / "S1" / "loop"));
    test::MakeFileLink(root_ / "z.txt", root_ / "S2" / "zlink");
    test::MakeFileLink(root_ / "missing", root_ / "S2" / "broken");
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Breadth first: T's files, then S1's and S2's in listing order, then U's
  // and V's in the same order as their parents. Every file but the last ends
  // in a line end, its own or one added so that it does not run into the next.
  std::string Expected() const {
    const std::string level0 = InListingOrder(
        root_,
        {{"z.txt", "z\r\n"}, {".hidden", "h\r\n"}, {"readme", "r\r\n"}, {"nul.bin", "n\r\n"}});
    const std::string s1 = InListingOrder(root_ / "S1", {{"x.txt", "x\r\n"}});
    const std::string s2 = InListingOrder(root_ / "S2", {{"y.txt", "y\r\n"}, {"zlink", "z\r\n"}});
    const bool s1_first = InListingOrder(root_, {{"S1", "1"}, {"S2", "2"}}) == "12";
    return level0 + (s1_first ? s1 + s2 + "c\r\nd" : s2 + s1 + "d\r\nc");
  }

  test::TempDir dir_;
  fs::path root_ = dir_.path() / "T";
};

TEST_F(MergeTreeTest, BreadthFirstInListingOrder) {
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
  }
  // Sources stay.
  for (const char* name : {"z.txt", ".hidden", "S1/x.txt", "S1/U/c.txt", "S2/V/d.txt"}) {
    EXPECT_TRUE(Exists(Path(name))) << name;
  }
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
