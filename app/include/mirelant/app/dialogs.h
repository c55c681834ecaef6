#pragma once
// The window's dialogs behind one interface, so tests can answer them: the
// save dialog 通用对话框保存文件 and the message boxes. Every call is made on
// the window thread and returns without waiting; the answer comes through the
// callback, on the window thread, exactly once (it may come before the call
// returns).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelant::app {

class SystemSaveDialogs;

// A confirmed save dialog: the full path, and whether the UTF-8 type entry was
// chosen rather than the plain one.
struct SaveChoice {
  SaveChoice(QString chosen_path, bool chose_utf8 = false)  // NOLINT: a path alone converts
      : path(std::move(chosen_path)), utf8(chose_utf8) {}
  QString path;
  bool utf8;
};

class DialogProvider {
 public:
  using SaveAnswer = std::function<void(std::optional<SaveChoice> choice)>;
  using Closed = std::function<void()>;
  using Answered = std::function<void(bool yes)>;

  virtual ~DialogProvider() = default;

  // The save dialog: filters "(*.txt)" and "UTF-8 (*.txt)" matching *.txt,
  // default suffix "txt", asks before replacing an existing file, offers
  // initial_path as the file name, or starts in it when it is a folder. answer gets the confirmed
  // full path and type entry, or nothing when cancelled.
  virtual void OpenSaveDialog(QWidget* owner, const QString& initial_path, SaveAnswer answer) = 0;

  // A message box: title "信息：", the message alone, one OK button, no icon;
  // a detail (the reason of a failure), when there is one, below it in
  // smaller print. block_window makes it modal to the whole window while it is
  // open.
  virtual void OpenMessage(QWidget* owner, const QString& message, const QString& detail,
                           bool block_window, Closed closed) = 0;

  // A yes/no question, title "信息：", modal to the whole window. answer gets
  // true for yes; closing the box is no.
  virtual void OpenQuestion(QWidget* owner, const QString& question, Answered answer) = 0;

  // Closes every dialog still open, as cancelled; the window is going away.
  virtual void CloseAll() = 0;
};

// The dialogs of the window system, in Chinese: Qt's message boxes and
// questions everywhere; the save dialog is Qt's own on Linux and the system's
// on Windows (system_save_dialogs.h), where it speaks the system's language.
// They keep nothing from one start of the program to the next.
class QtDialogProvider final : public DialogProvider {
 public:
  QtDialogProvider();
  ~QtDialogProvider() override;
  QtDialogProvider(const QtDialogProvider&) = delete;
  QtDialogProvider& operator=(const QtDialogProvider&) = delete;

  void OpenSaveDialog(QWidget* owner, const QString& initial_path, SaveAnswer answer) override;
  void OpenMessage(QWidget* owner, const QString& message, const QString& detail, bool block_window,
                   Closed closed) override;
  void OpenQuestion(QWidget* owner, const QString& question, Answered answer) override;
  void CloseAll() override;

 private:
  void Remember(QWidget* dialog);

  std::vector<QPointer<QWidget>> open_;
#if defined(Q_OS_WIN)
  std::unique_ptr<SystemSaveDialogs> system_saves_;
#endif
};

// 通用对话框保存文件: the save dialog's settings that outlive one showing. It
// keeps the full path last confirmed and offers it as the file name the next
// time it opens; the first time it starts in the folder the run names. Window
// thread only.
class SaveFileDialog : public QObject {
  Q_OBJECT

 public:
  SaveFileDialog(DialogProvider& dialogs, QWidget* owner);

  void Open(const QString& first_folder, DialogProvider::SaveAnswer answer);
  const QString& last_path() const { return last_path_; }

 private:
  DialogProvider& dialogs_;
  QPointer<QWidget> owner_;
  QString last_path_;
};

}  // namespace mirelant::app
