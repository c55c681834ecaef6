#pragma once
// The one seam between the core and the operating system: every file, folder
// and link call of core/text goes through it, so that tests can stand in a full
// disk, a short write or kernel copy, a failed rename or close, an input that cannot be opened
// or a folder that cannot be listed. Production code never replaces it.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace mirelant {

struct SysCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  // Copies up to size bytes from fd_in at *offset_in (which it advances) to
  // fd_out at its position, inside the kernel; flags 0.
  ssize_t (*copy_file_range)(int fd_in, off_t* offset_in, int fd_out, off_t* offset_out,
                             std::size_t size, unsigned flags);
  int (*close)(int fd);
  // A new descriptor (close-on-exec) for the open file of fd.
  int (*dup)(int fd);
  int (*fstat)(int fd, struct stat* info);
  // stat (flags 0) or lstat (AT_SYMLINK_NOFOLLOW) of a name in a folder or
  // relative to the working folder (AT_FDCWD).
  int (*fstatat)(int dirfd, const char* path, struct stat* info, int flags);
  int (*fchmod)(int fd, mode_t mode);
  // access() as the effective user: W_OK, R_OK, X_OK.
  int (*access)(const char* path, int mode);
  ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
  // realpath() into a buffer of PATH_MAX bytes.
  char* (*realpath)(const char* path, char* resolved);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*linkat)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
};

// The calls in force, for every thread.
const SysCalls& CurrentSysCalls();

// The real calls of the operating system.
const SysCalls& PlatformSysCalls();

// Replaces the calls for the whole process until the returned guard ends.
// For tests only; calls must not be replaced while a file routine runs.
class ScopedSysCalls {
 public:
  explicit ScopedSysCalls(const SysCalls& calls);
  ~ScopedSysCalls();
  ScopedSysCalls(const ScopedSysCalls&) = delete;
  ScopedSysCalls& operator=(const ScopedSysCalls&) = delete;

 private:
  const SysCalls* previous_;
};

// Whether fd is a terminal: how a command line decides what it shows beside
// its results. Not part of the seam's table (no test stands in for it).
bool IsTerminal(int fd);

}  // namespace mirelant
