#pragma once
// The save dialog's file list as the program speaks: sizes and dates in the
// default locale (Chinese), where the file system model writes them in the
// system's.

#include <QIdentityProxyModel>

class QTreeView;

namespace mirelant::app {

// Put over a QFileSystemModel (through QFileDialog::setProxyModel): the size
// and modified-date columns are written in QLocale(); every other column and
// role is the model's own.
class FileDetailsInDefaultLocale final : public QIdentityProxyModel {
  Q_OBJECT

 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

// Widens the date column of a file list showing these details (when it is
// narrower) so that the longest date the default locale writes fits in its
// font, where the dialog's own width was made for another date form.
void FitDateColumn(QTreeView& view);

}  // namespace mirelant::app
