#include "mirelant/app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTreeView>
#include <memory>

#include "mirelant/app/file_details.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {
namespace {

#if defined(Q_OS_WIN)
// Qt's file dialog keeps its state under Qt's registry key,
// HKEY_CURRENT_USER\Software\QtProject: it reads it when it is made and
// shown (which creates the key where it is missing) and writes it when it is
// destroyed. The program keeps nothing from one start to the next, so its
// save dialogs are never destroyed (a finished one waits hidden for the next
// save) and a key that only they made is removed again.
const QString kSoftwareKey = QStringLiteral("HKEY_CURRENT_USER\\Software");
const QString kQtKey = QStringLiteral("QtProject");

bool QtKeyExists() {
  return QSettings(kSoftwareKey, QSettings::NativeFormat)
      .childGroups()
      .contains(kQtKey, Qt::CaseInsensitive);
}

void RemoveQtKey() { QSettings(kSoftwareKey, QSettings::NativeFormat).remove(kQtKey); }
#endif

}  // namespace

void QtDialogProvider::OpenSaveDialog(QWidget* owner, const QString& initial_path,
                                      SaveAnswer answer) {
  QFileDialog* dialog = nullptr;
#if defined(Q_OS_WIN)
  const bool qt_key_existed = QtKeyExists();
  std::erase_if(idle_saves_, [](const QPointer<QFileDialog>& gone) { return gone.isNull(); });
  for (auto it = idle_saves_.begin(); it != idle_saves_.end(); ++it) {
    if ((*it)->parentWidget() != owner) continue;
    dialog = *it;
    idle_saves_.erase(it);
    break;
  }
  if (dialog != nullptr) {
    QObject::disconnect(dialog, &QFileDialog::finished, nullptr, nullptr);
  } else {
    dialog = new QFileDialog(owner);
    dialog->setProxyModel(new FileDetailsInDefaultLocale(dialog));
  }
  QObject::connect(dialog, &QFileDialog::finished, dialog,
                   [this, dialog] { idle_saves_.emplace_back(dialog); });
#else
  dialog = new QFileDialog(owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setProxyModel(new FileDetailsInDefaultLocale(dialog));
#endif
  // Qt's own dialog, in the program's Chinese: the system's would speak the
  // system's language, and on Windows it cannot leave the window usable while
  // it is open.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(
      {QString::fromUtf8(texts::kSaveFilter), QString::fromUtf8(texts::kSaveFilterUtf8)});
  dialog->setDefaultSuffix(QString::fromUtf8(texts::kSaveSuffix));
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  if (QFileInfo(initial_path).isDir()) {
    dialog->setDirectory(initial_path);
  } else if (!initial_path.isEmpty()) {
    dialog->selectFile(initial_path);
  }
  // The window stays usable while a run waits for its file name: only that
  // run waits.
  dialog->setWindowModality(Qt::NonModal);
  auto shared_answer = std::make_shared<SaveAnswer>(std::move(answer));
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, shared_answer](int result) {
    std::optional<SaveChoice> choice;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
      choice =
          SaveChoice(dialog->selectedFiles().constFirst(),
                     dialog->selectedNameFilter() == QString::fromUtf8(texts::kSaveFilterUtf8));
    }
    if (*shared_answer) std::exchange(*shared_answer, nullptr)(choice);
  });
  Remember(dialog);
  dialog->show();
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    FitDetailColumns(*list);
  }
#if defined(Q_OS_WIN)
  if (!qt_key_existed) RemoveQtKey();
#endif
}

void QtDialogProvider::OpenMessage(QWidget* owner, const QString& message, bool block_window,
                                   Closed closed) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromUtf8(texts::kMessageTitle), message,
                              QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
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
  box->setDefaultButton(QMessageBox::No);
  box->setWindowModality(Qt::ApplicationModal);
  auto shared_answer = std::make_shared<Answered>(std::move(answer));
  QObject::connect(box, &QMessageBox::finished, box, [shared_answer](int result) {
    if (*shared_answer) std::exchange(*shared_answer, nullptr)(result == QMessageBox::Yes);
  });
  Remember(box);
  box->show();
}

void QtDialogProvider::Remember(QWidget* dialog) {
  std::erase_if(open_, [](const QPointer<QWidget>& gone) { return gone.isNull(); });
  open_.emplace_back(dialog);
}

void QtDialogProvider::CloseAll() {
  for (QPointer<QWidget>& dialog : open_) {
    if (dialog) dialog->close();  // a closed dialog finishes as rejected
  }
  open_.clear();
}

SaveFileDialog::SaveFileDialog(DialogProvider& dialogs, QWidget* owner)
    : QObject(owner), dialogs_(dialogs), owner_(owner) {
  setObjectName(QStringLiteral("通用对话框保存文件"));
}

void SaveFileDialog::Open(const QString& first_folder, DialogProvider::SaveAnswer answer) {
  dialogs_.OpenSaveDialog(owner_, last_path_.isEmpty() ? first_folder : last_path_,
                          [this, guard = QPointer<SaveFileDialog>(this),
                           answer = std::move(answer)](std::optional<SaveChoice> choice) {
                            if (guard && choice) last_path_ = choice->path;
                            answer(std::move(choice));
                          });
}

}  // namespace mirelant::app
