#pragma once
// Listing a folder: its subfolders and the files that can be read as text.

#include <optional>
#include <string>
#include <vector>

namespace mirelant {

enum class EntryKind {
  kFolder,  // a real folder; a link to a folder is never one
  kFile,    // a regular file, or a link (through any chain) to one
  kOther,   // anything else: links to folders, broken links, pipes, devices
};

struct FolderEntry {
  std::string name;
  EntryKind kind;
};

// The entries of folder without "." and "..", in the order the file system
// lists them, and the errno of a failure: the folder could not be listed
// (missing, not a folder, no access, a path too long: no entries), or its
// listing broke off (the entries before). Links to folders are never
// followed, so a link back into a tree cannot make a walk over it endless.
struct FolderListing {
  std::vector<FolderEntry> entries;
  int error = 0;  // 0: listed whole
};
FolderListing ListFolder(const std::string& folder);

}  // namespace mirelant
