/*
 * Lists a folder's entries and builds the paths that a recursive walk follows. ListFolder reads a
 * folder stream, skips the dot entries and classes each name through KindOf. WalkRoot and WalkInto
 * keep two paths for each folder: path, built from names, and reach, used for opening. Reach
 * switches to the path through a descriptor once the tree grows deep or a parent already holds a
 * handle.
 */
#include "mirelant/text/folders.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "mirelant/text/syscalls.h"
#include "paths.h"

namespace mirelant {

namespace {

// Uses the listing's type when it is known and lstat otherwise; a link counts as a file only when
// stat follows it to a regular file, and a failed status call gives kOther.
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
  // A negative readdir result keeps the entries read so far and reports errno beside them.
  if (more < 0) listing.error = errno;
  return listing;
}

WalkedFolder WalkRoot(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  WalkedFolder root;
  root.reach = path;
  root.path = std::move(path);
  return root;
}

// With a limit of 4096, a reach of 3840 bytes plus 256 fits, so the plain paths come back; one
// byte more, or a parent holding a handle, opens the subfolder instead.
WalkedFolder WalkInto(const WalkedFolder& folder, std::string_view name) {
  // The longest name a folder may hold, and the byte between.
  constexpr std::size_t kNameRoom = 256;
  WalkedFolder sub;
  sub.path = folder.path + std::string(name) + "/";
  sub.reach = folder.reach + std::string(name) + "/";
  // A folder reached through a descriptor may be gone by the time its
  // subfolders are visited: each holds one of its own.
  if (!folder.handle && sub.reach.size() + kNameRoom <= PathLimit()) return sub;
  const SysCalls& sys = CurrentSysCalls();
  // The slash is dropped for open and put back afterwards, so reach keeps its trailing-slash form.
  sub.reach.pop_back();
  sub.handle.Reset(sys.open(sub.reach.c_str(), FolderOpenFlags(), 0));
  sub.error = errno;
  sub.reach += '/';
  if (!sub.handle) return sub;
  if (const std::optional<std::string> through = FolderPathOf(sub.handle.get())) {
    sub.reach = *through;
    sub.error = 0;
  } else {
    sub.error = ENAMETOOLONG;
  }
  return sub;
}

}  // namespace mirelant
