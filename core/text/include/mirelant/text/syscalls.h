#pragma once
// The one seam between the core and the operating system: every file, folder
// and link call of core/text goes through it, so that tests can stand in a full
// disk, a short write or kernel copy, a failed rename or close, an input that cannot be opened
// or a folder that cannot be listed. Production code never replaces it.
//
// The calls have the shape of their POSIX namesakes on every system: int
// descriptors, -1 and errno on failure, paths as UTF-8 bytes. The build picks
// the side for its system. The Linux side calls the kernel. The Windows side
// does the same work with the system's wide-character calls: paths become
// UTF-16 there (long ones in the \\?\ form), descriptors are its own numbers
// for file handles (0, 1 and 2 name the standard handles), and the system's
// errors come back as the errno values Linux would give.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mirelant/text/posix_names.h"

namespace mirelant {

enum class FileType {
  kRegular,
  kFolder,
  kLink,   // a symbolic link (or, on Windows, a junction), when links are not followed
  kOther,  // a pipe, a device, a terminal, a socket
};

// What the seam tells of a file: the few facts the file routines go by.
struct FileStatus {
  FileType type = FileType::kOther;
  std::int64_t size = 0;          // bytes, for a regular file
  std::int64_t modified_ns = 0;   // the last write, in nanoseconds from some fixed point
  std::uint64_t links = 1;        // the file's names (hard links)
  std::uint32_t permissions = 0;  // POSIX bits (07777); Windows: 0444 read-only, else 0666
  bool foreign_owner = false;     // owned by another user than this process runs as
  // The same pair means the same file (0 and 0 where the system does not tell;
  // Windows tells them for stat and lstat, not for fstat, where asking costs
  // far more than reading a small file).
  std::uint64_t device = 0;
  std::uint64_t id = 0;
};

// A folder open for listing; what it holds is the seam's own affair.
struct FolderStream;

// One name in a folder, with its type when the listing tells it without a
// further look (links are not followed).
struct DirectoryEntry {
  std::string name;
  bool type_known = false;
  FileType type = FileType::kOther;
};

struct SysCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  // Reads at offset; the position read() goes on from is not moved.
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, std::int64_t offset);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  // Copies up to size bytes from fd_in at *offset_in (which it advances) to
  // fd_out at its position, inside the kernel; flags 0. Windows has no such
  // call: it fails there with EXDEV, as between two file systems.
  ssize_t (*copy_file_range)(int fd_in, std::int64_t* offset_in, int fd_out,
                             std::int64_t* offset_out, std::size_t size, unsigned flags);
  // Makes what was written to fd reach the disk before the file is put in
  // place by a rename, where the system does not see to that itself: Windows
  // flushes the file's buffers; Linux does nothing (its file systems write the
  // data of a file renamed over another before the rename).
  int (*flush)(int fd);
  // Reserves room on the disk for the first size bytes of the regular file fd
  // without changing its size or its bytes, so that writing them afterwards
  // cannot run out of space: ENOSPC (or EDQUOT) when the disk has not that
  // much room, EOPNOTSUPP where the file system cannot reserve. Linux:
  // fallocate keeping the size; Windows: the file's allocation size.
  int (*reserve)(int fd, std::int64_t size);
  // Cuts the regular file fd to size bytes (or lengthens it with zeros).
  int (*truncate)(int fd, std::int64_t size);
  int (*close)(int fd);
  // A new descriptor (not inherited by child processes) for the open file of fd.
  int (*dup)(int fd);
  int (*fstat)(int fd, FileStatus* info);
  // The file a path names, links followed (stat) or not (lstat).
  int (*stat)(const char* path, FileStatus* info);
  int (*lstat)(const char* path, FileStatus* info);
  int (*fchmod)(int fd, mode_t mode);
  // access() as the effective user: W_OK, R_OK, X_OK. On Windows W_OK of a
  // file also fails while another program holds it open without sharing it.
  int (*access)(const char* path, int mode);
  // What a symbolic link holds.
  int (*readlink)(const char* path, std::string* target);
  // The absolute path of what path names, every link resolved.
  int (*realpath)(const char* path, std::string* resolved);
  // Puts from in the place of to in one step, replacing a file there.
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  // Gives the unnamed file open as fd (made with O_TMPFILE) the name path.
  int (*link_open_file)(int fd, const char* path);
  FolderStream* (*opendir)(const char* path);
  // The next entry of the folder ("." and ".." included where the system
  // lists them): 1, or 0 at the end, or -1 on failure.
  int (*readdir)(FolderStream* folder, DirectoryEntry* entry);
  int (*closedir)(FolderStream* folder);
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

// Ending signals: SIGINT, SIGTERM, SIGHUP and SIGQUIT on Linux (Ctrl+C, a
// kill, a closed terminal); on Windows the console's Ctrl+C, Ctrl+Break and
// close events. A program that calls CleanUpOnEndingSignals first thing has
// them remove every registered temporary name before the process ends as the
// signal would have ended it (the exit status stays the signal's), and wait
// while a hold lasts. A signal this process ignores (a job started with
// nohup) stays ignored. Not part of the seam's table: tests deliver the
// signals themselves.
void CleanUpOnEndingSignals();

// Registers the name of a temporary file (UTF-8 bytes, as the seam's calls
// take them) for removal should an ending signal end the process: before the
// file is made or linked under that name, so that no moment is left without.
// A handle to pass to UnregisterTemporaryName, or -1 when the name cannot be
// held (too long, too many at once): it is then not removed.
int RegisterTemporaryName(const char* path);
void UnregisterTemporaryName(int handle);

// While a hold lasts (from any thread), an ending signal waits; it takes
// effect when the last hold ends. For work that must not be cut: a copy into
// a file that keeps its identity.
void HoldEndingSignals();
void ReleaseEndingSignals();

// Holds the ending signals for its lifetime.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() { HoldEndingSignals(); }
  ~EndingSignalsHeld() { ReleaseEndingSignals(); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// This process's id, for names no other process uses at once.
unsigned ProcessId();

// For a walk below the depth the system takes paths to: the longest path its
// calls take (bytes), and a short path that names the folder open as fd,
// ending in "/", through which its entries are reached (nothing where the
// system has none). Linux: 4095 bytes, and /proc/self/fd/N/ for a folder
// opened with O_DIRECTORY. Windows takes paths of any length a file system
// holds: no limit to walk below, no such path. Not part of the seam's table.
std::size_t PathLimit();
std::optional<std::string> FolderPathOf(int fd);
// The open flags for a folder to be named by FolderPathOf.
int FolderOpenFlags();

// Milliseconds of a monotonic clock from some fixed point, read cheaply (a
// tick of the coarse clock, not a system call where the system allows).
std::uint64_t MillisecondTick();

// Whether fd is a terminal (on Windows: a console): how a command line decides
// what it shows beside its results. Not part of the seam's table (no test
// stands in for it).
bool IsTerminal(int fd);

}  // namespace mirelant
