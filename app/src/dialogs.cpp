/*
 * Opens save, message and question dialogs without blocking the caller and delivers each result
 * through a callback that runs at most once. QtDialogProvider records every dialog it opens as a
 * guarded pointer, so CloseAll can close those still alive, which then finish as rejected and
 * answer. On Windows, save dialogs go to SystemSaveDialogs, which CloseAll also closes.
 * SaveFileDialog wraps a provider and remembers the last chosen path for the next save.
 */
#include "mirelant/app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTreeView>
#include <memory>

#include "mirelant/app/file_details.h"
#if defined(Q_OS_WIN)
#include "mirelant/app/system_save_dialogs.h"
#endif
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

#if defined(Q_OS_WIN)
QtDialogProvider::QtDialogProvider() : system_saves_(std::make_unique<SystemSaveDialogs>()) {}
#else
QtDialogProvider::QtDialogProvider() = default;
#endif

QtDialogProvider::~QtDialogProvider() = default;

void QtDialogProvider::OpenSaveDialog([[maybe_unused]] QWidget* owner, const QString& initial_path,
                                      SaveAnswer answer) {
#if defined(Q_OS_WIN)
  // The system's own, on a thread of its own: the window stays usable.
  system_saves_->Open(initial_path, std::move(answer));
#else
  auto* dialog = new QFileDialog(owner);
  // Parented to owner for placement, and deleted by Qt once closed, so the provider never deletes
  // it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setProxyModel(new FileDetailsInDefaultLocale(dialog));
  // Qt's own dialog, in the program's Chinese: the system's would speak the
  // system's language.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(
      {QString::fromUtf8(texts::kSaveFilter), QString::fromUtf8(texts::kSaveFilterUtf8)});
  dialog->setDefaultSuffix(QString::fromUtf8(texts::kSaveSuffix));
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  // A folder opens the dialog there, a file path preselects that file, and an empty path keeps
  // Qt's default folder.
  if (QFileInfo(initial_path).isDir()) {
    dialog->setDirectory(initial_path);
  } else if (!initial_path.isEmpty()) {
    dialog->selectFile(initial_path);
  }
  // The window stays usable while a run waits for its file name: only that
  // run waits.
  dialog->setWindowModality(Qt::NonModal);
  // The answer sits in one shared slot that the handler empties as it calls it, so it runs at most
  // once even if finished fires again.
  auto shared_answer = std::make_shared<SaveAnswer>(std::move(answer));
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, shared_answer](int result) {
    std::optional<SaveChoice> choice;
    // A rejected dialog, or one with no selected file, gives an empty choice; the flag is true
    // only when the UTF-8 filter was the chosen one.
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
      choice =
          SaveChoice(dialog->selectedFiles().constFirst(),
                     dialog->selectedNameFilter() == QString::fromUtf8(texts::kSaveFilterUtf8));
    }
    if (*shared_answer) std::exchange(*shared_answer, nullptr)(choice);
  });
  Remember(dialog);
  dialog->show();
  // The list exists only after show; if Qt's dialog has no child of that name, the columns keep
  // their widths.
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    FitDetailColumns(*list);
  }
#endif
}

void QtDialogProvider::OpenMessage(QWidget* owner, const QString& message, const QString& detail,
                                   bool block_window, Closed closed) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromUtf8(texts::kMessageTitle), message,
                              QMessageBox::Ok, owner);
  if (!detail.isEmpty()) box->setInformativeText(detail);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // block_window decides whether the whole application waits for this box or only the caller's
  // callback does.
  box->setWindowModality(block_window ? Qt::ApplicationModal : Qt::NonModal);
  auto shared_closed = std::make_shared<Closed>(std::move(closed));
  QObject::connect(box, &QMessageBox::finished, box, [shared_closed](int) {
    if (*shared_closed) std::exchange(*shared_closed, nullptr)();
  });
  Remember(box);
  box->show();
}

void QtDialogProvider::OpenQuestion(QWidget* owner, const QString& question, Answered answer) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromUtf8(texts::kMessageTitle),
                              question, QMessageBox::Yes | QMessageBox::No, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // No is the default, so Enter answers No.
  box->setDefaultButton(QMessageBox::No);
  box->setWindowModality(Qt::ApplicationModal);
  auto shared_answer = std::make_shared<Answered>(std::move(answer));
  QObject::connect(box, &QMessageBox::finished, box, [shared_answer](int result) {
    // The callback gets true only for Yes; closing the box any other way gives false.
    if (*shared_answer) std::exchange(*shared_answer, nullptr)(result == QMessageBox::Yes);
  });
  Remember(box);
  box->show();
}

void QtDialogProvider::Remember(QWidget* dialog) {
  // Dialogs deleted on close leave null pointers; pruning them here keeps open_ from growing with
  // every dialog shown.
  std::erase_if(open_, [](const QPointer<QWidget>& gone) { return gone.isNull(); });
  open_.emplace_back(dialog);
}

void QtDialogProvider::CloseAll() {
  for (QPointer<QWidget>& dialog : open_) {
    if (dialog) dialog->close();  // a closed dialog finishes as rejected
  }
  open_.clear();
#if defined(Q_OS_WIN)
  system_saves_->CloseAll();
#endif
}

SaveFileDialog::SaveFileDialog(DialogProvider& dialogs, QWidget* owner)
    : QObject(owner), dialogs_(dialogs), owner_(owner) {
  setObjectName(QStringLiteral("通用对话框保存文件"));
}

void SaveFileDialog::Open(const QString& first_folder, DialogProvider::SaveAnswer answer) {
  // After a save has chosen a path, that path is offered again instead of first_folder.
  dialogs_.OpenSaveDialog(owner_, last_path_.isEmpty() ? first_folder : last_path_,
                          [this, guard = QPointer<SaveFileDialog>(this),
                           answer = std::move(answer)](std::optional<SaveChoice> choice) {
                            // The guard keeps a destroyed SaveFileDialog from being written to;
                            // the caller's answer is still called either way.
                            if (guard && choice) last_path_ = choice->path;
                            answer(std::move(choice));
                          });
}

}  // namespace mirelant::app
