/*
 * Turns a run's counts and notes into display text. SummaryText lists each count the summary
 * holds, joined by a separator, and adds duplicates removed where it can be worked out. WithNotes
 * appends a note count and at most a fixed number of the notes themselves.
 */
#include "mirelant/app/run_summary.h"

#include <QStringList>
#include <algorithm>

#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/text/text.h"

namespace mirelant::app {

QString SummaryText(ops::Operation op, const ops::RunSummary& summary) {
  QStringList parts;
  // Counts absent from the summary add nothing, so the text lists only what the run reported.
  auto add = [&parts](const char* pattern, const std::optional<std::int64_t>& count) {
    if (count) parts << ToQString(pattern).arg(ToQString(GroupedCount(*count)));
  };
  add(texts::kFilesMerged, summary.files);
  add(texts::kLinesRead, summary.lines_read);
  add(texts::kOtherLinesRead, summary.other_lines_read);
  add(texts::kBytesRead, summary.bytes_read);
  add(texts::kLinesWritten, summary.lines_written);
  add(texts::kBytesWritten, summary.bytes_written);
  add(texts::kPartsWritten, summary.parts);
  // A cut result did not look at every line.
  if (op == ops::Operation::kRemoveDuplicates && !summary.cut && summary.lines_read &&
      summary.lines_written) {
    add(texts::kDuplicatesRemoved, *summary.lines_read - *summary.lines_written);
  }
  return parts.join(ToQString(texts::kSummarySeparator));
}

QString WithNotes(const QString& text, const std::vector<std::string>& notes) {
  if (notes.empty()) return text;
  QStringList lines;
  if (!text.isEmpty()) lines << text;
  // The count line gives all notes, even when fewer are listed below.
  lines << ToQString(texts::kNotesTold)
               .arg(ToQString(GroupedCount(static_cast<std::int64_t>(notes.size()))));
  // At most kNotesShown notes are listed, and a more-notes line marks any left out.
  const std::size_t shown = std::min(notes.size(), texts::kNotesShown);
  for (std::size_t i = 0; i < shown; ++i) lines << ToQString(notes[i]);
  if (shown < notes.size()) lines << ToQString(texts::kMoreNotes);
  return lines.join('\n');
}

}  // namespace mirelant::app
