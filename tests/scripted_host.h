#pragma once
// A Host whose controls, dialog answers and messages a test scripts and reads back.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mirelant/ops/host.h"

namespace mirelant::test {

class ScriptedHost : public ops::Host {
 public:
  std::string input_path;
  std::map<ops::Control, std::string> controls;  // GBK texts
  // Texts as typed (UTF-8), as the window holds them: read as GBK (nothing when
  // GBK cannot hold one) where controls has no text, and as they are for
  // inputs that are not GBK. By default the GBK texts above converted.
  std::map<ops::Control, std::string> utf8_controls;
  FormatChoice format_choice;             // what the run reads input in (default: detect)
  TextFormat generated_format;            // what generate writes
  std::vector<TextFormat> shown_formats;  // what the run told it works in
  std::map<ops::ModeBox, bool> checked;
  std::optional<std::string> save_path;  // nothing: the dialog is cancelled
  std::string status = "(initial)";
  std::vector<std::string> messages;
  int dialogs = 0;
  // Called each time a worker asks for a control's version, before the answer:
  // lets a test edit controls in the middle of a run.
  std::function<void(ScriptedHost&, ops::Control)> on_version;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // (done, total) as reported
  std::optional<ops::RunSummary> summary;
  // A stop is asked for once a step with a known total reports this much done.
  std::optional<std::int64_t> stop_at;
  bool stop = false;

  std::string InputPath() override { return input_path; }
  std::optional<Text> ControlText(ops::Control c) override {
    std::lock_guard lock(mutex_);
    auto it = controls.find(c);
    if (it != controls.end()) return it->second;
    auto typed = utf8_controls.find(c);
    return typed == utf8_controls.end() ? Text() : Utf8ToGbk(typed->second);
  }
  std::string ControlUtf8(ops::Control c) override {
    {
      std::lock_guard lock(mutex_);
      auto it = utf8_controls.find(c);
      if (it != utf8_controls.end()) return it->second;
    }
    return ops::Host::ControlUtf8(c);
  }
  FormatChoice InputFormatChoice() override { return format_choice; }
  TextFormat GeneratedFormat() override { return generated_format; }
  void ShowInputFormat(const TextFormat& format) override {
    std::lock_guard lock(mutex_);
    shown_formats.push_back(format);
  }
  std::uint64_t ControlVersion(ops::Control c) override {
    if (on_version) on_version(*this, c);
    std::lock_guard lock(mutex_);
    return version_;
  }
  bool IsChecked(ops::ModeBox box) override { return checked[box]; }
  std::optional<std::string> AskSavePath() override {
    std::lock_guard lock(mutex_);
    ++dialogs;
    return save_path;
  }
  void ShowMessage(std::string_view message) override {
    std::lock_guard lock(mutex_);
    messages.emplace_back(message);
  }
  void SetStatus(std::string_view text) override {
    std::lock_guard lock(mutex_);
    status = std::string(text);
  }
  void ReportProgress(std::int64_t done, std::int64_t total) override {
    std::lock_guard lock(mutex_);
    progress.emplace_back(done, total);
    if (stop_at && total > 0 && done >= *stop_at) stop = true;
  }
  bool StopRequested() override {
    std::lock_guard lock(mutex_);
    return stop;
  }
  void ReportSummary(const ops::RunSummary& s) override {
    std::lock_guard lock(mutex_);
    summary = s;
  }

  // Changes a control as an edit would, bumping the version.
  void Edit(ops::Control c, std::string text) {
    std::lock_guard lock(mutex_);
    controls[c] = std::move(text);
    ++version_;
  }

 private:
  std::mutex mutex_;
  std::uint64_t version_ = 1;
};

}  // namespace mirelant::test
