#include "mirelant/app/file_details.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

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

void FitDateColumn(QTreeView& view) {
  view.ensurePolished();  // the font the list is drawn in
  // Two-digit month, day and hour give the widest date.
  const QDateTime widest(QDate(2000, 12, 28), QTime(23, 58));
  const QFontMetrics metrics = view.fontMetrics();
  const int needed = metrics.horizontalAdvance(QLocale().toString(widest, QLocale::ShortFormat)) +
                     3 * metrics.averageCharWidth();  // the cell's margins
  QHeaderView& header = *view.header();
  header.resizeSection(kDateColumn, std::max(header.sectionSize(kDateColumn), needed));
}

}  // namespace mirelant::app
