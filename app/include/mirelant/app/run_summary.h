#pragma once
// What a finished run did, in words: the lines read and written (the bytes for
// batch replace), the duplicates removed by remove duplicates (unless its
// result was cut at the line limit), the part files of the split, the files
// read by the merge. Counts are grouped by threes ("10,000,000"); bytes are
// as the files hold them on disk.

#include <QString>
#include <string>
#include <vector>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/operation.h"

namespace mirelant::app {

// The parts of summary the run knew, in a fixed order, joined by "，"; empty
// when it knew none.
QString SummaryText(ops::Operation op, const ops::RunSummary& summary);

// text followed by the notes a run told, when it told any: their count on a
// line of its own, then each note on a line, the first kNotesShown of them
// (a merge may pass over thousands of entries), then "……" when there were
// more.
QString WithNotes(const QString& text, const std::vector<std::string>& notes);

}  // namespace mirelant::app
