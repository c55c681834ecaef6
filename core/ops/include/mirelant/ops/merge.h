#pragma once
// Merge files: the text of every file in a folder tree, breadth first, into
// one output file.

#include <vector>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/text/format.h"

namespace mirelant::ops {

// A run of 合并文本: it asks for the output file, then visits the folder named by the input path
// ("无法读取文件夹：" and the path when it is not a folder that can be listed) breadth first:
// folders in the order the file system lists them, each folder's files in
// that order, every file whatever its name. Each file's text is read in its own
// format (JoinMergedTexts), and the output is written once at the end, so it is
// never merged into itself. Links to folders
// are not entered; links to files are read like files. Only regular files are
// read (a pipe or a device could block or never end). Source files are never
// removed.
RunOutcome RunMerge(const RunRequest& request, RunObserver& observer);

struct MergedText {
  Text text;  // in the working encoding of format
  TextFormat format;
};

// Joins the working texts of the files, in order, into one output. Empty texts
// take no part. When every file has one encoding the output has it (and the
// mark of the first file); otherwise it is UTF-8, GBK files converted. The
// line end is the first file's; files with the other one have their line ends
// turned into it. A file whose text does not end with a line end gets one when
// another file follows, so that its last line does not run into the next
// file's first line; the last file's end stays as it is.
MergedText JoinMergedTexts(std::vector<DecodedText> files);

}  // namespace mirelant::ops
