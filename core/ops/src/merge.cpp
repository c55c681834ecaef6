#include "mirelant/ops/merge.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "failure_reason.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/folders.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/syscalls.h"
#include "name_order.h"

namespace mirelant::ops {

namespace {

void NoteSkipped(const Run& run, std::string_view path, int error) {
  run.Note(std::string(texts::kSkipped) + std::string(path) + "（" + FailureReason(error, false) +
           "）");
}

// The names of one folder's entries, in natural name order.
struct Listing {
  std::vector<std::string> subfolders;
  std::vector<std::string> files;
  int error = 0;  // as FolderListing tells it
};

Listing ListNames(const WalkedFolder& folder) {
  Listing listing;
  if (folder.error != 0) {
    listing.error = folder.error;
    return listing;
  }
  FolderListing entries = ListFolder(folder.reach);
  std::sort(
      entries.entries.begin(), entries.entries.end(),
      [](const FolderEntry& a, const FolderEntry& b) { return NaturalNameLess(a.name, b.name); });
  listing.error = entries.error;
  for (FolderEntry& entry : entries.entries) {
    switch (entry.kind) {
      case EntryKind::kFolder:
        listing.subfolders.push_back(std::move(entry.name));
        break;
      case EntryKind::kFile:
        listing.files.push_back(std::move(entry.name));
        break;
      case EntryKind::kOther:
        break;
    }
  }
  return listing;
}

// The file a merge writes, where it exists already: a file of the tree that is
// the same file is its old content.
class OldOutput {
 public:
  explicit OldOutput(const std::string& path) : path_(path) {
    FileStatus info;
    if (CurrentSysCalls().stat(path.c_str(), &info) == 0 && info.type == FileType::kRegular &&
        (info.device != 0 || info.id != 0)) {
      identity_ = info;
    }
  }

  // Notes, the first time, that the file read at reach (read: as it was
  // opened) is the old output. Only a file of the old output's size is
  // looked at again, where the read's look told no identity (Windows keeps
  // that look cheap: one that tells it costs a millisecond under Wine).
  void NoteIfSame(const Run& run, const std::string& reach, const FileStatus& read) {
    if (!identity_ || noted_ || read.size != identity_->size) return;
    FileStatus info = read;
    if (info.device == 0 && info.id == 0 && CurrentSysCalls().stat(reach.c_str(), &info) != 0) {
      return;
    }
    if (info.device != identity_->device || info.id != identity_->id) return;
    noted_ = true;
    run.Note(std::string(texts::kOutputMerged) + path_);
  }

 private:
  std::string path_;
  std::optional<FileStatus> identity_;
  bool noted_ = false;
};

// Adds the text of the file at path, read through reach, in its own format,
// noting what it left out and whether it is the old output; a file that
// cannot be read is passed over with a note. Asks pace whether to
// go on while it reads. False when the run is to stop: asked to, or the file
// changed while it was read ("无法读取文件：" and its path shown).
bool AddFileText(const Run& run, const std::string& path, const std::string& reach,
                 std::vector<DecodedText>& files, WorkPace& pace, OldOutput& old_output) {
  ReadResult read = ReadWholeFile(reach, [&pace](std::size_t, std::size_t) { return pace.GoOn(); });
  switch (read.status) {
    case ReadStatus::kOk:
      old_output.NoteIfSame(run, reach, read.opened);
      files.push_back(DecodeText(std::move(read.bytes), run.InputFormatChoice()));
      NoteLeftOut(run, path, files.back());
      return true;
    case ReadStatus::kCannotRead:
      if (read.error == kFileChanged) {
        ShowFailure(run, texts::kCannotRead, path, read.error, false);
        return false;
      }
      NoteSkipped(run, path, read.error);
      return true;
    case ReadStatus::kOutOfMemory:
      throw std::bad_alloc();
    case ReadStatus::kStopped:
      return false;
  }
  return false;
}

// Whether text ends with the line end of format where a character starts.
bool EndsWithLineEnd(TextView text, const TextFormat& format) {
  const TextView line_end = LineBreakOf(format.line_end);
  return text.ends_with(line_end) &&
         StartsCharacter(WorkingEncoding(format.encoding), text, text.size() - line_end.size());
}

// The text of a file in the working encoding and line end of the output.
void ConvertTo(const TextFormat& output, DecodedText& file) {
  const Encoding working = WorkingEncoding(output.encoding);
  if (WorkingEncoding(file.format.encoding) != working) file.text = GbkToUtf8(file.text);
  if (file.format.line_end != output.line_end) {
    ReplaceAllInPlace(working, file.text, LineBreakOf(file.format.line_end),
                      LineBreakOf(output.line_end));
  }
}

RunOutcome MergeFiles(const Run& run, const std::string& output_path) {
  const std::int64_t start = MonotonicMilliseconds();
  const std::string root = run.InputPath();
  WalkedFolder folder = WalkRoot(root);
  Listing listing = ListNames(folder);
  if (listing.subfolders.empty() && listing.files.empty() && listing.error != 0) {
    ShowMessage(run, texts::kCannotReadFolder, root);
    return RunOutcome::kStopped;
  }
  run.SetStatus(texts::kReadingInput);
  ProgressMeter& pace = run.progress();
  // How many files there are is known only once all are read.
  pace.Begin(Phase::kRead, Unit::kFiles, 0);
  OldOutput old_output(output_path);
  std::vector<DecodedText> files;
  std::deque<WalkedFolder> pending;
  std::int64_t visited = 0;
  for (;;) {
    if (listing.error != 0) NoteSkipped(run, folder.path, listing.error);
    // Subfolders are queued before the folder's files are read.
    for (const std::string& name : listing.subfolders) pending.push_back(WalkInto(folder, name));
    for (const std::string& name : listing.files) {
      if (!pace.Advance(visited++)) return RunOutcome::kStopped;
      const std::string reach = folder.reach + name;
      if (!AddFileText(run, folder.path + name, reach, files, pace, old_output)) {
        return RunOutcome::kStopped;
      }
    }
    if (pending.empty()) break;
    folder = std::move(pending.front());
    pending.pop_front();
    listing = ListNames(folder);
  }
  const auto file_count = static_cast<std::int64_t>(files.size());
  run.SetStatus(texts::kReading);
  pace.Begin(Phase::kWork, Unit::kFiles, file_count);
  MergedText merged = JoinMergedTexts(std::move(files));
  if (!pace.GoOn()) return RunOutcome::kStopped;
  run.ShowInputFormat(root, merged.format);
  OutputFile out(run, output_path, merged.format);
  if (!out.ok()) return RunOutcome::kStopped;
  pace.Begin(Phase::kWrite, Unit::kBytes, static_cast<std::int64_t>(merged.text.size()));
  if (!out.Append(merged.text, pace)) return RunOutcome::kStopped;
  RunSummary summary;
  summary.bytes_written = out.bytes();
  summary.files = file_count;
  return FinishOutput(run, out, texts::kProcessedIn, start, summary);
}

}  // namespace

MergedText JoinMergedTexts(std::vector<DecodedText> files) {
  MergedText merged;
  std::vector<DecodedText*> filled;
  for (DecodedText& file : files) {
    if (!file.text.empty()) filled.push_back(&file);
  }
  if (filled.empty()) return merged;
  TextFormat& format = merged.format;
  format = filled.front()->format;
  for (const DecodedText* file : filled) {
    if (file->format.encoding != format.encoding) format.encoding = Encoding::kUtf8;
  }
  const TextView line_end = LineBreakOf(format.line_end);
  for (std::size_t i = 0; i < filled.size(); ++i) {
    DecodedText& file = *filled[i];
    ConvertTo(format, file);
    const bool mend = i + 1 < filled.size() && !EndsWithLineEnd(file.text, format);
    if (merged.text.empty()) {
      merged.text = std::move(file.text);
    } else {
      merged.text += file.text;
    }
    if (mend) merged.text += line_end;
    file.text = Text();
  }
  return merged;
}

RunOutcome RunMerge(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  // Reading many small files takes the most; joining and writing are copies.
  run.PlanPhases({.read = 70, .work = 10, .write = 20});
  return RunAfterSaveDialog(
      run, nullptr, [&run](const SaveAnswer& output) { return MergeFiles(run, output.path); });
}

}  // namespace mirelant::ops
