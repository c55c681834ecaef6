#include "mirelant/ops/merge.h"

#include <deque>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/folders.h"
#include "mirelant/text/gbk.h"

namespace mirelant::ops {

namespace {

// A folder path ready to have entry names appended.
std::string AsFolderPath(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The entries of one folder, in the order the file system lists them.
struct Listing {
  std::vector<std::string> subfolders;  // full paths
  std::vector<std::string> files;       // full paths
};

// Nothing when the folder cannot be listed (missing, not a folder, no access).
std::optional<Listing> ListFolderPaths(const std::string& folder) {
  std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
  if (!entries) return std::nullopt;
  Listing listing;
  for (FolderEntry& entry : *entries) {
    std::string path = folder + entry.name;
    switch (entry.kind) {
      case EntryKind::kFolder:
        listing.subfolders.push_back(AsFolderPath(std::move(path)));
        break;
      case EntryKind::kFile:
        listing.files.push_back(std::move(path));
        break;
      case EntryKind::kOther:
        break;
    }
  }
  return listing;
}

// Adds the file's working text in its own format; a file that cannot be read
// adds an empty text. Asks pace whether to go on while it reads: false when
// the run is to stop.
bool AddFileText(const std::string& path, const FormatChoice& choice,
                 std::vector<DecodedText>& files, WorkPace& pace) {
  ReadResult read = ReadWholeFile(path, [&pace](std::size_t, std::size_t) { return pace.GoOn(); });
  if (read.status == ReadStatus::kOutOfMemory) throw std::bad_alloc();
  if (read.status == ReadStatus::kStopped) return false;
  if (read.status != ReadStatus::kOk) return true;
  files.push_back(DecodeText(std::move(read.bytes), choice));
  return true;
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
  std::optional<Listing> listing = ListFolderPaths(AsFolderPath(root));
  if (!listing) {
    ShowMessage(run, texts::kCannotReadFolder, root);
    return RunOutcome::kStopped;
  }
  run.SetStatus(texts::kReadingInput);
  ProgressMeter& pace = run.progress();
  // How many files there are is known only once all are read.
  pace.Begin(Phase::kRead, Unit::kFiles, 0);
  const FormatChoice choice = run.InputFormatChoice();
  std::vector<DecodedText> files;
  std::deque<std::string> pending;
  std::int64_t visited = 0;
  for (;;) {
    if (listing) {
      // Subfolders are queued before the folder's files are read.
      for (std::string& folder : listing->subfolders) pending.push_back(std::move(folder));
      for (const std::string& file : listing->files) {
        if (!pace.Advance(visited++) || !AddFileText(file, choice, files, pace)) {
          return RunOutcome::kStopped;
        }
      }
    }
    if (pending.empty()) break;
    listing = ListFolderPaths(pending.front());
    pending.pop_front();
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
