#include "mirelant/app/file_details.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

namespace {

// The columns of QFileSystemModel: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Widens column, when it is narrower, so that each of texts fits in it.
void WidenColumnFor(QTreeView& view, int column, const QStringList& texts) {
  const QFontMetrics metrics = view.fontMetrics();
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  const int needed = widest + 3 * metrics.averageCharWidth();  // the cell's margins
  QHeaderView& header = *view.header();
  header.resizeSection(column, std::max(header.sectionSize(column), needed));
}

// One size just below each unit's next, from bytes to PiB: the longest number
// of each unit.
QStringList WidestSizes() {
  QStringList sizes;
  for (int power = 1; power <= 6; ++power) {
    sizes.append(QLocale().formattedDataSize((qint64{1} << (10 * power)) - 1));
  }
  return sizes;
}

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
    case kTypeColumn:
      // The model's text for a folder has no Chinese form.
      return files->isDir(entry) ? ToQString(texts::kFolderType) : shown;
    case kDateColumn:
      return QLocale().toString(files->lastModified(entry), QLocale::ShortFormat);
    default:
      return shown;
  }
}

void FitDetailColumns(QTreeView& view) {
  view.ensurePolished();  // the font the list is drawn in
  WidenColumnFor(view, kSizeColumn, WidestSizes());
  // The dialog lists folders and the text files its filter lets through.
  WidenColumnFor(view, kTypeColumn,
                 {ToQString(texts::kFolderType),
                  QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment()});
  // Two-digit month, day and hour give the widest date.
  const QDateTime widest(QDate(2000, 12, 28), QTime(23, 58));
  WidenColumnFor(view, kDateColumn, {QLocale().toString(widest, QLocale::ShortFormat)});
}

}  // namespace mirelant::app
