#include "mirelant/text/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "mirelant/text/syscalls.h"

namespace mirelant {

namespace {

EntryKind KindOf(const SysCalls& sys, int folder_fd, const dirent& entry) {
  unsigned char type = entry.d_type;
  if (type == DT_UNKNOWN) {
    struct stat info {};
    if (sys.fstatat(folder_fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return EntryKind::kOther;
    }
    if (S_ISDIR(info.st_mode)) type = DT_DIR;
    if (S_ISREG(info.st_mode)) type = DT_REG;
    if (S_ISLNK(info.st_mode)) type = DT_LNK;
  }
  if (type == DT_DIR) return EntryKind::kFolder;
  if (type == DT_REG) return EntryKind::kFile;
  if (type == DT_LNK) {
    struct stat target {};
    if (sys.fstatat(folder_fd, entry.d_name, &target, 0) == 0 && S_ISREG(target.st_mode)) {
      return EntryKind::kFile;
    }
  }
  return EntryKind::kOther;
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  const SysCalls& sys = CurrentSysCalls();
  const auto close = [&sys](DIR* dir) { sys.closedir(dir); };
  const std::unique_ptr<DIR, decltype(close)> dir(sys.opendir(folder.c_str()), close);
  if (!dir) return std::nullopt;
  std::vector<FolderEntry> entries;
  while (const dirent* entry = sys.readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    entries.push_back({entry->d_name, KindOf(sys, dirfd(dir.get()), *entry)});
  }
  return entries;
}

}  // namespace mirelant
