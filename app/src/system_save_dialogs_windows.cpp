#include "mirelant/app/system_save_dialogs.h"

// clang-format off
#include <windows.h>
#include <shobjidl.h>
// clang-format on

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "mirelant/app/window_texts.h"

namespace mirelant::app {

// One dialog: set up on the window thread, shown on a thread of its own.
struct SystemSaveDialogs::Showing {
  SystemSaveDialogs* dialogs = nullptr;
  std::wstring folder;     // where the dialog starts; empty: where the system likes
  std::wstring file_name;  // offered as the file name; may be empty

  std::mutex mutex;       // guards the three below
  HWND window = nullptr;  // the dialog's window, while it is shown
  bool cancelled = false;
  std::optional<SaveChoice> choice;  // what the thread found, once it is done

  // Window thread only.
  HANDLE thread = nullptr;
  DialogProvider::SaveAnswer answer;
};

namespace {

using Showing = SystemSaveDialogs::Showing;

// How long CloseAll waits for the dialogs it closed before it returns.
constexpr ULONGLONG kCloseWaitMilliseconds = 5000;

// Dialogs are set up one at a time: a dialog waits until the one set up
// before it has shown its first folder (or ended). Several dialogs created at
// the same moment on different threads could hang one another under Wine.
// A dialog cancelled while it waits stops waiting.
std::mutex setup_mutex;
std::condition_variable setup_done;
bool setting_up = false;

bool IsCancelled(Showing& showing) {
  std::lock_guard lock(showing.mutex);
  return showing.cancelled;
}

// The setup turn of one dialog, given back at its first folder or when it goes.
class SetupTurn {
 public:
  // Waits for the turn; false when the dialog was cancelled meanwhile.
  bool Take(Showing& showing) {
    std::unique_lock lock(setup_mutex);
    setup_done.wait(lock, [&] { return !setting_up || IsCancelled(showing); });
    if (setting_up) return false;
    setting_up = true;
    held_ = true;
    return true;
  }
  void GiveBack() {
    if (!held_) return;
    held_ = false;
    {
      std::lock_guard lock(setup_mutex);
      setting_up = false;
    }
    setup_done.notify_all();
  }
  ~SetupTurn() { GiveBack(); }

 private:
  bool held_ = false;
};

// Wakes dialogs waiting for their setup turn, so a cancelled one stops.
void WakeWaitingDialogs() {
  { std::lock_guard lock(setup_mutex); }
  setup_done.notify_all();
}

std::wstring Wide(const QString& text) { return text.toStdWString(); }
std::wstring Wide(const char* utf8) { return Wide(QString::fromUtf8(utf8)); }

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface** put() { return &pointer_; }
  void** put_void() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// The dialog's events, for its window: CloseAll closes a dialog by posting to
// that window (IFileDialog::Close works only from the dialog's own thread).
// A dialog cancelled before its window was known is closed here, at its first
// event. Lives on the dialog thread's stack for as long as it is advised.
// COM interfaces have no virtual destructor: their lifetime goes by Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DialogEvents final : public IFileDialogEvents {
 public:
  DialogEvents(Showing& showing, SetupTurn& turn) : showing_(showing), turn_(turn) {}
  ~DialogEvents() = default;
  DialogEvents(const DialogEvents&) = delete;
  DialogEvents& operator=(const DialogEvents&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IFileDialogEvents)) {
      *object = static_cast<IFileDialogEvents*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Not owned through COM: the count is only kept.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog* dialog, IShellItem*) override {
    return Attach(dialog);
  }
  HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override {
    const HRESULT attached = Attach(dialog);
    turn_.GiveBack();  // shown, with its first folder
    return attached;
  }
  HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog* dialog) override {
    return Attach(dialog);
  }
  HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*,
                                             FDE_SHAREVIOLATION_RESPONSE* response) override {
    *response = FDESVR_DEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* dialog) override { return Attach(dialog); }
  HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*,
                                        FDE_OVERWRITE_RESPONSE* response) override {
    *response = FDEOR_DEFAULT;
    return S_OK;
  }

 private:
  HRESULT Attach(IFileDialog* dialog) {
    ComRef<IOleWindow> ole_window;
    HWND window = nullptr;
    if (FAILED(dialog->QueryInterface(IID_IOleWindow, ole_window.put_void())) ||
        FAILED(ole_window->GetWindow(&window))) {
      window = nullptr;
    }
    std::lock_guard lock(showing_.mutex);
    if (window != nullptr) showing_.window = window;
    if (showing_.cancelled && window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
    return S_OK;
  }

  Showing& showing_;
  SetupTurn& turn_;
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

// The dialog from start to end, on its own thread: nothing when it was
// cancelled or could not be shown.
std::optional<SaveChoice> ShowDialog(Showing& showing) {
  SetupTurn turn;
  if (!turn.Take(showing)) return std::nullopt;
  ComRef<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileSaveDialog, dialog.put_void()))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR |
                     FOS_DONTADDTORECENT);
  const std::wstring plain = Wide(texts::kSaveFilter);
  const std::wstring utf8 = Wide(texts::kSaveFilterUtf8);
  const std::wstring suffix = Wide(texts::kSaveSuffix);
  const std::wstring pattern = L"*." + suffix;
  const COMDLG_FILTERSPEC types[] = {{plain.c_str(), pattern.c_str()},
                                     {utf8.c_str(), pattern.c_str()}};
  dialog->SetFileTypes(2, types);
  dialog->SetFileTypeIndex(1);
  dialog->SetDefaultExtension(suffix.c_str());
  if (!showing.folder.empty()) {
    ComRef<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(showing.folder.c_str(), nullptr, IID_IShellItem,
                                              folder.put_void()))) {
      dialog->SetFolder(folder.get());
    }
  }
  if (!showing.file_name.empty()) dialog->SetFileName(showing.file_name.c_str());

  DialogEvents events(showing, turn);
  DWORD cookie = 0;
  const bool advised = SUCCEEDED(dialog->Advise(&events, &cookie));
  HRESULT shown = HRESULT_FROM_WIN32(ERROR_CANCELLED);
  if (!IsCancelled(showing)) shown = dialog->Show(nullptr);  // no owner: see the header
  turn.GiveBack();
  {
    std::lock_guard lock(showing.mutex);
    showing.window = nullptr;
  }
  if (advised) dialog->Unadvise(cookie);
  if (FAILED(shown)) return std::nullopt;

  ComRef<IShellItem> result;
  wchar_t* path = nullptr;
  UINT type = 1;
  if (FAILED(dialog->GetResult(result.put())) ||
      FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    return std::nullopt;
  }
  // As the system writes it (C:\lists\out.txt), as a dropped path shows.
  const QString chosen = QString::fromWCharArray(path);
  CoTaskMemFree(path);
  dialog->GetFileTypeIndex(&type);
  return SaveChoice(chosen, type == 2);
}

DWORD WINAPI DialogThread(void* parameter) {
  // Keeps the dialog's record alive while the thread uses it.
  const std::shared_ptr<Showing> showing(
      std::move(*static_cast<std::shared_ptr<Showing>*>(parameter)));
  delete static_cast<std::shared_ptr<Showing>*>(parameter);
  std::optional<SaveChoice> choice;
  if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    choice = ShowDialog(*showing);
    CoUninitialize();
  }
  {
    std::lock_guard lock(showing->mutex);
    showing->choice = std::move(choice);
  }
  SystemSaveDialogs* dialogs = showing->dialogs;
  dialogs->Answered(showing);
  return 0;
}

constexpr ULONGLONG kNoDeadline = ~ULONGLONG{0};

// Waits until thread ends or the deadline passes. Messages other threads send
// to the window thread's windows are handled meanwhile, so a dialog never
// waits for the waiting window thread.
bool WaitForThread(HANDLE thread, ULONGLONG deadline) {
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = deadline == kNoDeadline ? INFINITE
                       : now >= deadline
                           ? 0
                           : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
    const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return false;  // the deadline, or a failure
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

SystemSaveDialogs::SystemSaveDialogs() = default;

SystemSaveDialogs::~SystemSaveDialogs() {
  CloseAll();
  // A dialog that did not close in time was asked to; its thread is waited
  // for, as it uses this object until it ends.
  while (!showing_.empty()) {
    const std::shared_ptr<Showing> showing = showing_.front();
    WaitForThread(showing->thread, kNoDeadline);
    Deliver(showing);
  }
}

void SystemSaveDialogs::Open(const QString& initial_path, DialogProvider::SaveAnswer answer) {
  auto showing = std::make_shared<Showing>();
  showing->dialogs = this;
  showing->answer = std::move(answer);
  if (!initial_path.isEmpty()) {
    const QFileInfo initial(initial_path);
    if (initial.isDir()) {
      showing->folder = Wide(QDir::toNativeSeparators(initial.absoluteFilePath()));
    } else {
      showing->folder = Wide(QDir::toNativeSeparators(initial.absolutePath()));
      showing->file_name = Wide(initial.fileName());
    }
  }
  auto* parameter = new std::shared_ptr<Showing>(showing);
  showing->thread = CreateThread(nullptr, 0, DialogThread, parameter, 0, nullptr);
  if (showing->thread == nullptr) {
    delete parameter;
    // The answer still comes through the window thread's queue, as always.
    QMetaObject::invokeMethod(
        &receiver_, [answer = std::move(showing->answer)] { answer(std::nullopt); },
        Qt::QueuedConnection);
    return;
  }
  showing_.push_back(std::move(showing));
}

void SystemSaveDialogs::Answered(const std::shared_ptr<Showing>& showing) {
  QMetaObject::invokeMethod(
      &receiver_, [this, showing] { Deliver(showing); }, Qt::QueuedConnection);
}

void SystemSaveDialogs::CloseAll() {
  for (const std::shared_ptr<Showing>& showing : showing_) {
    std::lock_guard lock(showing->mutex);
    showing->cancelled = true;
    if (showing->window != nullptr) PostMessageW(showing->window, WM_CLOSE, 0, 0);
  }
  WakeWaitingDialogs();
  const ULONGLONG deadline = GetTickCount64() + kCloseWaitMilliseconds;
  const std::vector<std::shared_ptr<Showing>> closing = showing_;
  for (const std::shared_ptr<Showing>& showing : closing) {
    if (WaitForThread(showing->thread, deadline)) Deliver(showing);
  }
}

void SystemSaveDialogs::Deliver(const std::shared_ptr<Showing>& showing) {
  const auto it = std::find(showing_.begin(), showing_.end(), showing);
  if (it == showing_.end()) return;  // answered already
  showing_.erase(it);
  // The thread has told its choice and is ending.
  WaitForSingleObject(showing->thread, INFINITE);
  CloseHandle(showing->thread);
  std::optional<SaveChoice> choice;
  {
    std::lock_guard lock(showing->mutex);
    choice = std::move(showing->choice);
  }
  if (showing->answer) std::exchange(showing->answer, nullptr)(std::move(choice));
}

}  // namespace mirelant::app
