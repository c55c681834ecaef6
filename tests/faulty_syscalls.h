#pragma once
// System calls that fail as a test says: a disk that fills up, writes that
// take nothing or a little at a time, interrupted calls, failed flush, close,
// rename and link, outputs and inputs that cannot be opened, reads that fail midway,
// inputs that change while they are read, kernel copies that cannot be made,
// folders that cannot be listed. Put in through the system-call seam for as
// long as a FaultsInForce lives, over either of its sides (Linux's, Windows').
// The tests that use them run on one thread, so a plain global holds the
// faults.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mirelant/text/syscalls.h"

namespace mirelant::test {

struct Faults {
  long write_budget = -1;  // bytes the disk still takes (-1: no limit)
  bool writes_take_nothing = false;
  bool short_writes = false;       // every write takes at most 3 bytes
  bool interrupted_calls = false;  // every other read and write fails with EINTR
  bool no_unnamed_files = false;   // the file system has no O_TMPFILE
  bool output_open_fails = false;
  bool input_open_fails = false;
  bool read_fails_midway = false;  // the first read gives 3 bytes, the next EIO
  bool flush_fails = false;        // the data cannot be made to reach the disk
  bool close_fails = false;        // the descriptor is closed, but EIO is reported
  bool rename_fails = false;
  bool link_fails = false;
  bool input_changes = false;      // the input's size differs after the read
  bool second_file_fills = false;  // writes to any but the first file written fail
  std::string unlistable = {};     // folders whose path holds this cannot be listed
  std::string unreadable = {};     // files whose path holds this cannot be opened

  // Kernel copies.
  int copy_error = 0;                       // every kernel copy fails with it
  std::size_t copy_most = std::size_t(-1);  // bytes one kernel copy takes at most
  bool reads_at_fail_after_copy = false;    // reads at an offset fail with EIO once a copy began
  bool changes_after_copy = false;          // the input grows once a copy began

  // What happened so far.
  int calls = 0;
  int copies = 0;
  int first_written = -1;
};

inline Faults g_faults;

namespace faulty {

inline const SysCalls& Real() { return PlatformSysCalls(); }

inline bool Interrupt() { return g_faults.interrupted_calls && g_faults.calls++ % 2 == 0; }

inline bool Holds(const char* path, const std::string& part) {
  return !part.empty() && std::string_view(path).find(part) != std::string_view::npos;
}

inline int Open(const char* path, int flags, mode_t mode) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if ((flags & O_TMPFILE) == O_TMPFILE && g_faults.no_unnamed_files) return errno = EOPNOTSUPP, -1;
  if (writing && g_faults.output_open_fails) return errno = EACCES, -1;
  if (!writing && g_faults.input_open_fails) return errno = EACCES, -1;
  if (Holds(path, g_faults.unreadable)) return errno = EACCES, -1;
  return Real().open(path, flags, mode);
}

inline ssize_t Read(int fd, void* buffer, std::size_t size) {
  if (Interrupt()) return errno = EINTR, -1;
  if (g_faults.read_fails_midway) {
    if (g_faults.calls++ > 0) return errno = EIO, -1;
    size = std::min<std::size_t>(size, 3);
  }
  return Real().read(fd, buffer, size);
}

inline ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t at) {
  if (g_faults.reads_at_fail_after_copy && g_faults.copies > 0) return errno = EIO, -1;
  return Real().pread(fd, buffer, size, at);
}

inline ssize_t Write(int fd, const void* buffer, std::size_t size) {
  if (Interrupt()) return errno = EINTR, -1;
  if (g_faults.writes_take_nothing) return 0;
  if (g_faults.second_file_fills) {
    if (g_faults.first_written < 0) g_faults.first_written = fd;
    if (fd != g_faults.first_written) return errno = ENOSPC, -1;
  }
  if (g_faults.short_writes) size = std::min<std::size_t>(size, 3);
  if (g_faults.write_budget >= 0) {
    if (g_faults.write_budget == 0) return errno = ENOSPC, -1;
    size = std::min<std::size_t>(size, static_cast<std::size_t>(g_faults.write_budget));
  }
  const ssize_t written = Real().write(fd, buffer, size);
  if (written > 0 && g_faults.write_budget >= 0) g_faults.write_budget -= written;
  return written;
}

// A kernel copy lands on the same faulty disk: its bytes are read and then
// written through Write.
inline ssize_t CopyFileRange(int fd_in, std::int64_t* offset_in, int fd_out,
                             std::int64_t* offset_out, std::size_t size, unsigned flags) {
  ++g_faults.copies;
  if (g_faults.copy_error != 0) return errno = g_faults.copy_error, -1;
  if (offset_out != nullptr || flags != 0) return errno = EINVAL, -1;
  char buffer[4096];
  const std::size_t most = std::min({size, sizeof buffer, g_faults.copy_most});
  const ssize_t got = Real().pread(fd_in, buffer, most, *offset_in);
  if (got <= 0) return got;
  const ssize_t written = Write(fd_out, buffer, static_cast<std::size_t>(got));
  if (written > 0) *offset_in += written;
  return written;
}

inline int Flush(int fd) {
  if (g_faults.flush_fails) return errno = EIO, -1;
  return Real().flush(fd);
}

inline int Close(int fd) {
  const int result = Real().close(fd);
  if (g_faults.close_fails) return errno = EIO, -1;
  return result;
}

inline int Rename(const char* from, const char* to) {
  if (g_faults.rename_fails) return errno = EACCES, -1;
  return Real().rename(from, to);
}

inline int LinkOpenFile(int fd, const char* path) {
  if (g_faults.link_fails) return errno = EMLINK, -1;
  return Real().link_open_file(fd, path);
}

inline int Stat(int fd, FileStatus* info) {
  const int result = Real().fstat(fd, info);
  if (result != 0 || info->type != FileType::kRegular) return result;
  // A writer appended while the file was read, or once a copy from it began.
  if ((g_faults.input_changes && g_faults.calls++ > 0) ||
      (g_faults.changes_after_copy && g_faults.copies > 0)) {
    ++info->size;
  }
  return result;
}

inline FolderStream* Opendir(const char* path) {
  if (Holds(path, g_faults.unlistable)) return errno = EACCES, nullptr;
  return Real().opendir(path);
}

inline const SysCalls kCalls = [] {
  SysCalls calls = PlatformSysCalls();
  calls.open = Open;
  calls.read = Read;
  calls.pread = ReadAt;
  calls.write = Write;
  calls.copy_file_range = CopyFileRange;
  calls.flush = Flush;
  calls.close = Close;
  calls.fstat = Stat;
  calls.rename = Rename;
  calls.link_open_file = LinkOpenFile;
  calls.opendir = Opendir;
  return calls;
}();

}  // namespace faulty

// Puts faults in for its lifetime, and takes them out (clearing what they
// counted) when it ends.
class FaultsInForce {
 public:
  explicit FaultsInForce(const Faults& faults) : seam_(Set(faults)) {}
  ~FaultsInForce() { g_faults = Faults(); }
  FaultsInForce(const FaultsInForce&) = delete;
  FaultsInForce& operator=(const FaultsInForce&) = delete;

 private:
  static const SysCalls& Set(const Faults& faults) {
    g_faults = faults;
    return faulty::kCalls;
  }

  ScopedSysCalls seam_;
};

}  // namespace mirelant::test
