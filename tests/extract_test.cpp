// Extract from lines: a run in each mode, its checks, and a mark edited
// during a run.
#include "mirelant/ops/extract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_run.h"
#include "mirelant/ops/settings.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

using test::Exists;
using test::FolderRun;
using test::Params;

TEST(ExtractTest, EachModeGivesOneLinePerLine) {
  // Every input line gives one output line, empty when the piece is missing.
  // The window starts one run per checked mode, each with its own marks.
  struct Case {
    Params mode;
    std::string expected;
  };
  const Case cases[] = {
      {test::Extract(ExtractMode::kBetween, "=", "="), "value\r\n\r\n\r\n\r\n"},
      {test::Extract(ExtractMode::kLeft, "="), "key\r\n\r\n\r\na\r\n"},
      {test::Extract(ExtractMode::kRight, "="), "more\r\n\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    FolderRun run(Operation::kExtract);
    run.Input("key=value=more\r\n\r\nnone\r\na=b");
    c.mode(run.request);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_EQ(run.Output(), c.expected) << "mode " << static_cast<int>(*run.request.extract_mode);
    EXPECT_TRUE(run.observer.messages.empty());
    EXPECT_EQ(run.observer.status.rfind(texts::kProcessedIn, 0), 0u) << run.observer.status;
  }
}

TEST(ExtractTest, ModeAndMarkChecks) {
  {
    // No mode: refused on click, before any dialog.
    FolderRun run(Operation::kExtract);
    run.Input("a=b\r\n");
    run.request.first_mark = "=";
    EXPECT_EQ(run.Run(), std::nullopt);
    EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kNeedMode)});
    EXPECT_EQ(run.observer.dialogs, 0);
  }
  // A mode with a mark left empty (another filled in): the dialog first, then
  // the message.
  const Params cases[] = {
      test::Extract(ExtractMode::kBetween, "=", ""),
      test::Extract(ExtractMode::kBetween, "", "="),
      test::Extract(ExtractMode::kLeft, "", "="),
      test::Extract(ExtractMode::kRight, "", "="),
  };
  for (const Params& marks : cases) {
    FolderRun run(Operation::kExtract);
    run.Input("a=b\r\n");
    marks(run.request);
    EXPECT_EQ(run.Run(), RunOutcome::kStopped);
    EXPECT_EQ(run.observer.dialogs, 1);
    test::ExpectStoppedBeforeWork(run, texts::kNeedParameters);
  }
}

TEST(ExtractTest, MarkEditedDuringRunAppliesFromNextLine) {
  // The mark is read once to check it is filled in, then before every line.
  FolderRun run(Operation::kExtract);
  run.Input("a=b-c\r\na=b-c\r\na=b-c\r\n");
  test::Extract(ExtractMode::kLeft, "=")(run.request);
  int asked = 0;
  run.Live().on_read = [&asked](test::ScriptedForm& form, Field field) {
    if (field == Field::kFirstMark && ++asked == 3) form.Edit(Field::kFirstMark, "-");
  };
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_EQ(run.Output(), "a\r\na=b\r\na=b\r\n");
}

}  // namespace
}  // namespace mirelant::ops
