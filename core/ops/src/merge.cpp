#include "mirelant/ops/merge.h"

#include <deque>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/folders.h"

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

// Appends the file's text (its bytes before the first NUL); a file that cannot
// be read adds nothing.
void AppendFileText(const std::string& path, Text& result) {
  ReadResult read = ReadWholeFile(path);
  if (read.status == ReadStatus::kOutOfMemory) throw std::bad_alloc();
  if (read.status != ReadStatus::kOk) return;
  Text text = BytesToText(std::move(read.bytes));
  if (result.empty()) {
    result = std::move(text);
  } else {
    result += text;
  }
}

RunOutcome MergeFiles(Host& host, const std::string& output_path) {
  const std::int64_t start = MonotonicMilliseconds();
  const std::string root = host.InputPath();
  std::optional<Listing> listing = ListFolderPaths(AsFolderPath(root));
  if (!listing) {
    ShowMessage(host, texts::kCannotReadFolder, root);
    return RunOutcome::kStopped;
  }
  host.SetStatus(texts::kReading);
  Text result;
  std::deque<std::string> pending;
  for (;;) {
    if (listing) {
      // Subfolders are queued before the folder's files are read.
      for (std::string& folder : listing->subfolders) pending.push_back(std::move(folder));
      for (const std::string& file : listing->files) AppendFileText(file, result);
    }
    if (pending.empty()) break;
    listing = ListFolderPaths(pending.front());
    pending.pop_front();
  }
  OutputFile out(host, output_path);
  if (!out.ok() || !out.Append(result)) return RunOutcome::kStopped;
  return FinishOutput(host, out, texts::kProcessedIn, start);
}

}  // namespace

std::vector<Worker> PrepareMerge(Host& host) {
  if (!CheckInputPath(host)) return {};
  return {[&host] {
    return RunAfterSaveDialog(host, nullptr,
                              [&host](const std::string& path) { return MergeFiles(host, path); });
  }};
}

}  // namespace mirelant::ops
