#pragma once
// Listing a folder: its subfolders and the files that can be read as text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirelant/text/file_handle.h"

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

// A folder of a walk over a tree: its path, for the user, and the path its
// entries are reached through: the same, or, for a folder so deep that its
// entries' paths would pass the system's limit (PathLimit), a short one
// through a descriptor of the folder, held open while this lives. Both end in
// "/".
struct WalkedFolder {
  std::string path;
  std::string reach;
  FileHandle handle;
  int error = 0;  // the errno when a deep folder could not be opened
};

// The folder at path (a "/" is added when it has none), reached by its path.
WalkedFolder WalkRoot(std::string path);

// The subfolder name of folder, reached by its own path while that leaves a
// name's room (255 bytes) under the system's limit, else (and below every
// folder reached so) through a descriptor opened by way of folder's reach
// (error set when that failed). folder may end before the subfolder is
// visited.
WalkedFolder WalkInto(const WalkedFolder& folder, std::string_view name);

}  // namespace mirelant
