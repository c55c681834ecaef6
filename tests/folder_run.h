#pragma once
// One run of an operation from a request, in a fresh temporary folder, as a
// front end makes it: the tests before the run (a refusal is shown as a
// message, and nothing runs), then the run on the calling thread, its save
// dialog answering out.txt in the folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/random.h"
#include "scripted_form.h"
#include "scripted_observer.h"
#include "temp_dir.h"

namespace mirelant::test {

class FolderRun {
 public:
  explicit FolderRun(ops::Operation op) {
    request.operation = op;
    observer.save_path = dir.Path("out.txt");
  }
  FolderRun(const FolderRun&) = delete;
  FolderRun& operator=(const FolderRun&) = delete;

  // Writes bytes to the file name in the folder and makes that the input.
  void Input(const std::string& bytes, const std::string& name = "in.txt") {
    WriteFile(dir.Path(name), bytes);
    request.input_path = dir.Path(name);
  }

  // A form that the run reads its fields from, for a test that edits them
  // during the run: made from the request as it stands at the first call.
  ScriptedForm& Live() {
    if (!form_) {
      form_.emplace(request);
      request.live = form_->Live();
    }
    return *form_;
  }

  // The tests before the run, then the run: its outcome, or nothing when it
  // was refused. A seeded run starts from the seeding offset 0, as the first
  // run of a process does, so that the same seed draws the same.
  std::optional<ops::RunOutcome> Run() {
    if (const std::optional<std::string_view> refusal = ops::RefusalOf(request)) {
      observer.ShowMessage(*refusal);
      return std::nullopt;
    }
    if (request.seed) SetSeedOffset(0);
    return ops::RunOperation(request, observer);
  }

  std::string Path(const std::string& name) const { return dir.Path(name); }
  // The bytes of out.txt.
  std::string Output() const { return ReadFile(dir.Path("out.txt")); }

  TempDir dir;
  ops::RunRequest request;
  ScriptedObserver observer;

 private:
  std::optional<ScriptedForm> form_;
};

// Expects that the run stopped before its work with the one message: out.txt
// not written, and no status of the run's own (only the front end's
// "处理失败").
inline void ExpectStoppedBeforeWork(const FolderRun& run, std::string_view message) {
  EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(message)});
  EXPECT_FALSE(Exists(run.Path("out.txt")));
  EXPECT_EQ(run.observer.statuses, std::vector<std::string>{std::string(ops::texts::kFailedStatus)})
      << "no status of the run's own";
}

// What a user types for a GBK text of a test: its UTF-8 (the text must be
// valid GBK).
inline std::string Typed(std::string_view gbk) { return GbkToUtf8Exact(gbk).value(); }

}  // namespace mirelant::test
