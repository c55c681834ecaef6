#include "mirelant/app/file_details.h"

#include <QFileSystemModel>
#include <QLocale>

namespace mirelant::app {

namespace {

// The columns of QFileSystemModel: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileDetailsInDefaultLocale::data(const QModelIndex& index, int role) const {
  const QVariant shown = QIdentityProxyModel::data(index, role);
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Folders show no size, and entries not yet looked at no date: those stay.
  if (role != Qt::DisplayRole || files == nullptr || shown.toString().isEmpty()) return shown;
  const QModelIndex entry = mapToSource(index);
  switch (index.column()) {
    case kSizeColumn:
      return QLocale().formattedDataSize(files->size(entry));
    case kDateColumn:
      return QLocale().toString(files->lastModified(entry), QLocale::ShortFormat);
    default:
      return shown;
  }
}

}  // namespace mirelant::app
