#pragma once
// The save dialog's file list as the program speaks: sizes, types and dates in
// the default locale (Chinese), where the file system model writes them in the
// system's or leaves them untranslated, and columns wide enough for them.

#include <QIdentityProxyModel>

class QTreeView;

namespace mirelant::app {

// Put over a QFileSystemModel (through QFileDialog::setProxyModel): the size
// and modified-date columns are written in QLocale(), and a folder's type is
// "文件夹"; every other column and role is the model's own.
class FileDetailsInDefaultLocale final : public QIdentityProxyModel {
  Q_OBJECT

 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

// Widens the size, type and date columns of a file list showing these details
// (each only when it is narrower) so that, in the list's font, the longest size
// and date the default locale writes fit, and so do the types the save dialog
// lists (a folder, a text file): the dialog's own widths were made for other
// texts.
void FitDetailColumns(QTreeView& view);

}  // namespace mirelant::app
