#pragma once
// Windows only: the system's own save dialog (IFileSaveDialog), as the
// window's save dialog, with the window usable while it is open. Each dialog
// runs on a thread of its own (COM apartment-threaded there) and blocks only
// that thread in Show(); the window thread never waits for a person.
//
// The dialog has no owner window: it is a top-level window of its own. With
// the main window as owner, Show() disables the main window until the dialog
// closes: under Wine a click on another page's tab or on a start button then
// did nothing, so every other page and run would wait while one run waits for
// its file name; re-enabling it behind the system's back would be undone by
// each dialog that closes while another is still open. Without an owner the
// window goes on working (under Wine it took clicks and typing, and started a
// second run with its own dialog, while the first dialog was open), and
// several dialogs, one per run, stand side by side.
//
// Settings, as the window's save dialog everywhere: the type entries "(*.txt)"
// and "UTF-8 (*.txt)", both matching *.txt; default extension "txt"; asks
// before replacing an existing file; file system paths only; nothing added to
// the system's recent documents and the working folder left as it is.
// initial_path is offered as the file name (in its folder), or as the folder
// to start in when it is a folder. The system itself may remember the last
// folder in its own registry keys, as it does for every program; the program
// keeps nothing.
//
// The answer reaches the window thread through a queued call, exactly once:
// the confirmed path (in the system's form, C:\lists\out.txt) and whether the
// UTF-8 type entry was chosen, or nothing when cancelled or when the dialog
// could not be shown.

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "mirelant/app/dialogs.h"

namespace mirelant::app {

class SystemSaveDialogs {
 public:
  SystemSaveDialogs();
  // Closes every dialog still open and waits for their threads.
  ~SystemSaveDialogs();
  SystemSaveDialogs(const SystemSaveDialogs&) = delete;
  SystemSaveDialogs& operator=(const SystemSaveDialogs&) = delete;

  // Window thread: shows a dialog and returns at once.
  void Open(const QString& initial_path, DialogProvider::SaveAnswer answer);

  // Window thread: closes every open dialog as cancelled. Waits (a few
  // seconds at most) until their threads have left Show(), and answers those
  // before it returns; a dialog that did not close by then answers later.
  void CloseAll();

  struct Showing;  // one dialog and its thread
  // A dialog's thread, as it ends: its choice goes to the window thread.
  void Answered(const std::shared_ptr<Showing>& showing);

 private:
  void Deliver(const std::shared_ptr<Showing>& showing);

  QObject receiver_;  // on the window thread: where the dialog threads' answers arrive
  std::vector<std::shared_ptr<Showing>> showing_;
};

}  // namespace mirelant::app
