#pragma once
// The window's dialogs answered by a test script, and the application object
// every window test binary needs (offscreen unless told otherwise).

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "mirelant/app/dialogs.h"
#include "mirelant/app/translations.h"

namespace mirelant::test {

class ScriptedDialogs : public app::DialogProvider {
 public:
  // Answers for the save dialogs, in order; nothing is a cancel. With none
  // left, or with hold_saves set, the dialog stays open until Answer().
  std::deque<std::optional<QString>> save_answers;
  bool hold_saves = false;
  bool choose_utf8 = false;  // answers choose the UTF-8 type entry

  std::vector<QString> offered_paths;  // the file name each save dialog opened with
  std::vector<QString> messages;
  std::vector<bool> blocking;  // whether each message box blocked the window
  // Answers for the yes/no questions, in order; with none left the answer is no.
  std::deque<bool> question_answers;
  std::vector<QString> questions;

  void OpenSaveDialog(QWidget*, const QString& initial_path, SaveAnswer answer) override {
    offered_paths.push_back(initial_path);
    if (hold_saves || save_answers.empty()) {
      held_.push_back(std::move(answer));
      return;
    }
    std::optional<QString> path = save_answers.front();
    save_answers.pop_front();
    answer(path ? std::optional(app::SaveChoice(*path, choose_utf8)) : std::nullopt);
  }

  void OpenMessage(QWidget*, const QString& message, bool block_window, Closed closed) override {
    messages.push_back(message);
    blocking.push_back(block_window);
    closed();
  }

  void OpenQuestion(QWidget*, const QString& question, Answered answer) override {
    questions.push_back(question);
    bool yes = false;
    if (!question_answers.empty()) {
      yes = question_answers.front();
      question_answers.pop_front();
    }
    answer(yes);
  }

  void CloseAll() override {
    std::vector<SaveAnswer> held = std::move(held_);
    held_.clear();
    for (SaveAnswer& answer : held) answer(std::nullopt);
  }

  int open_save_dialogs() const { return static_cast<int>(held_.size()); }

  // Answers the oldest save dialog still open.
  void Answer(std::optional<QString> path) {
    SaveAnswer answer = std::move(held_.front());
    held_.erase(held_.begin());
    answer(std::move(path));
  }

 private:
  std::vector<SaveAnswer> held_;
};

// main() of a window test binary: one application object for all its tests,
// speaking Chinese as the program does where the translations are installed.
inline int RunWindowTests(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app::InstallChineseTranslations(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace mirelant::test
