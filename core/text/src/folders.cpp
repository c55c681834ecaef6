#include "mirelant/text/folders.h"

#include <cerrno>
#include <memory>

#include "mirelant/text/syscalls.h"
#include "paths.h"

namespace mirelant {

namespace {

EntryKind KindOf(const SysCalls& sys, const std::string& folder, const DirectoryEntry& entry) {
  FileType type = entry.type;
  const std::string path = JoinPath(folder, entry.name);
  if (!entry.type_known) {
    FileStatus info;
    if (sys.lstat(path.c_str(), &info) != 0) return EntryKind::kOther;
    type = info.type;
  }
  if (type == FileType::kFolder) return EntryKind::kFolder;
  if (type == FileType::kRegular) return EntryKind::kFile;
  if (type == FileType::kLink) {
    FileStatus target;
    if (sys.stat(path.c_str(), &target) == 0 && target.type == FileType::kRegular) {
      return EntryKind::kFile;
    }
  }
  return EntryKind::kOther;
}

}  // namespace

FolderListing ListFolder(const std::string& folder) {
  const SysCalls& sys = CurrentSysCalls();
  const auto close = [&sys](FolderStream* stream) { sys.closedir(stream); };
  const std::unique_ptr<FolderStream, decltype(close)> stream(sys.opendir(folder.c_str()), close);
  FolderListing listing;
  if (!stream) {
    listing.error = errno;
    return listing;
  }
  DirectoryEntry entry;
  int more = 0;
  while ((more = sys.readdir(stream.get(), &entry)) > 0) {
    if (entry.name == "." || entry.name == "..") continue;
    listing.entries.push_back({entry.name, KindOf(sys, folder, entry)});
  }
  if (more < 0) listing.error = errno;
  return listing;
}

}  // namespace mirelant
