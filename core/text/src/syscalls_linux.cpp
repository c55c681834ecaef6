// The system-call seam's Linux side: the kernel's calls, with struct stat and
// struct dirent told in the seam's own terms.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "ending_signals.h"
#include "mirelant/text/syscalls.h"

namespace mirelant {

// Wraps the DIR handle behind the seam's own pointer type; OpenFolder allocates it, and
// CloseFolder closes the handle and deletes it.
struct FolderStream {
  DIR* dir;
};

namespace {

FileType TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return FileType::kRegular;
  if (S_ISDIR(mode)) return FileType::kFolder;
  if (S_ISLNK(mode)) return FileType::kLink;
  return FileType::kOther;
}

// Fills info only on success; a failed call's result passes through and leaves info untouched.
int Told(int result, const struct stat& from, FileStatus* info) {
  if (result != 0) return result;
  info->type = TypeOf(from.st_mode);
  info->size = from.st_size;
  // Seconds and nanoseconds become nanoseconds: 2 s and 500 ns give 2000000500.
  info->modified_ns =
      static_cast<std::int64_t>(from.st_mtim.tv_sec) * 1000000000 + from.st_mtim.tv_nsec;
  info->links = from.st_nlink;
  // Keeps the permission, set-id and sticky bits and drops the file-type bits.
  info->permissions = from.st_mode & 07777;
  // Compared with the effective user id, so this flags a file that another user owns.
  info->foreign_owner = from.st_uid != ::geteuid();
  info->device = from.st_dev;
  info->id = from.st_ino;
  return 0;
}

int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t ReadFile(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t ReadFileAt(int fd, void* buffer, std::size_t size, std::int64_t offset) {
  return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}
ssize_t WriteFile(int fd, const void* buffer, std::size_t size) {
  return ::write(fd, buffer, size);
}
// Converts the caller's 64-bit offsets to off_t for the kernel and writes back how far they moved.
// A null pointer stays null, so the kernel uses and advances that file's position instead.
ssize_t CopyFileRange(int fd_in, std::int64_t* offset_in, int fd_out, std::int64_t* offset_out,
                      std::size_t size, unsigned flags) {
  off_t in = offset_in != nullptr ? static_cast<off_t>(*offset_in) : 0;
  off_t out = offset_out != nullptr ? static_cast<off_t>(*offset_out) : 0;
  const ssize_t copied = ::copy_file_range(fd_in, offset_in != nullptr ? &in : nullptr, fd_out,
                                           offset_out != nullptr ? &out : nullptr, size, flags);
  if (offset_in != nullptr) *offset_in = in;
  if (offset_out != nullptr) *offset_out = out;
  return copied;
}
// Always reports success without making any call.
int FlushFile(int) { return 0; }
// Reserves size bytes from offset 0 without changing the file's length. Sizes of zero or less
// succeed at once, and an interrupted call is retried.
int ReserveSpace(int fd, std::int64_t size) {
  if (size <= 0) return 0;
  for (;;) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
    if (errno == EINTR) continue;
    // A kernel without fallocate reports the same error as a file system that lacks it, so callers
    // need to test only one error.
    if (errno == ENOSYS) errno = EOPNOTSUPP;
    return -1;
  }
}
int TruncateFile(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)); }
int CloseFile(int fd) { return ::close(fd); }
// The copy takes the lowest free descriptor and has close-on-exec set.
int DuplicateFile(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
int StatFile(int fd, FileStatus* info) {
  struct stat st {};
  return Told(::fstat(fd, &st), st, info);
}
int StatPath(const char* path, FileStatus* info) {
  struct stat st {};
  return Told(::stat(path, &st), st, info);
}
int StatLink(const char* path, FileStatus* info) {
  struct stat st {};
  return Told(::lstat(path, &st), st, info);
}
int ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
// Checks with the effective ids, not the real ones.
int MayAccess(const char* path, int mode) { return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS); }
int ReadLink(const char* path, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink(path, buffer, sizeof buffer);
  if (n < 0) return -1;
  // readlink does not report truncation, so a result that fills the whole buffer is treated as too
  // long.
  if (static_cast<std::size_t>(n) >= sizeof buffer) return errno = ENAMETOOLONG, -1;
  target->assign(buffer, static_cast<std::size_t>(n));
  return 0;
}
int ResolvePath(const char* path, std::string* resolved) {
  char buffer[PATH_MAX];
  if (::realpath(path, buffer) == nullptr) return -1;
  resolved->assign(buffer);
  return 0;
}
int RenameFile(const char* from, const char* to) { return std::rename(from, to); }
int UnlinkFile(const char* path) { return ::unlink(path); }
int LinkOpenFile(int fd, const char* path) {
  // The kernel names an open file by its entry in /proc.
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  // Following the /proc entry links the open file itself under path, not the symbolic link.
  return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}
FolderStream* OpenFolder(const char* path) {
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return nullptr;
  auto* folder = new (std::nothrow) FolderStream{dir};
  // On allocation failure the handle is closed so it does not leak, and errno reports ENOMEM, as a
  // failed opendir would.
  if (folder == nullptr) ::closedir(dir), errno = ENOMEM;
  return folder;
}
int ReadFolder(FolderStream* folder, DirectoryEntry* entry) {
  // readdir returns null both at the end and on error, so only errno tells them apart. The result
  // is 0 at the end, -1 on error and 1 for each entry.
  errno = 0;
  const dirent* next = ::readdir(folder->dir);
  if (next == nullptr) return errno == 0 ? 0 : -1;
  entry->name = next->d_name;
  entry->type_known = true;
  switch (next->d_type) {
    case DT_REG:
      entry->type = FileType::kRegular;
      break;
    case DT_DIR:
      entry->type = FileType::kFolder;
      break;
    case DT_LNK:
      entry->type = FileType::kLink;
      break;
    // d_type may be left unknown; the caller must then stat the entry, and type keeps its old
    // value.
    case DT_UNKNOWN:
      entry->type_known = false;
      break;
    default:
      entry->type = FileType::kOther;
  }
  return 1;
}
int CloseFolder(FolderStream* folder) {
  const int result = ::closedir(folder->dir);
  delete folder;
  return result;
}

// The table PlatformSysCalls returns; CurrentSysCalls falls back to it whenever no ScopedSysCalls
// is active.
const SysCalls kPlatform{
    .open = OpenFile,
    .read = ReadFile,
    .pread = ReadFileAt,
    .write = WriteFile,
    .copy_file_range = CopyFileRange,
    .flush = FlushFile,
    .reserve = ReserveSpace,
    .truncate = TruncateFile,
    .close = CloseFile,
    .dup = DuplicateFile,
    .fstat = StatFile,
    .stat = StatPath,
    .lstat = StatLink,
    .fchmod = ChangeMode,
    .access = MayAccess,
    .readlink = ReadLink,
    .realpath = ResolvePath,
    .rename = RenameFile,
    .unlink = UnlinkFile,
    .link_open_file = LinkOpenFile,
    .opendir = OpenFolder,
    .readdir = ReadFolder,
    .closedir = CloseFolder,
};

// The signals that CleanUpOnEndingSignals hooks so that registered names are removed before the
// process ends.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int UnlinkName(const char* path) { return ::unlink(path); }

// Runs as a signal handler, so errno is saved and restored around the work. The process ends
// through EndBySignal unless detail::KeepWhileHeld returns true for the signal.
void OnEndingSignal(int signal) {
  const int saved = errno;
  if (!detail::KeepWhileHeld(signal)) detail::EndBySignal(signal);
  errno = saved;
}

}  // namespace

void detail::EndBySignal(int signal) {
  RemoveRegisteredNames(UnlinkName);
  // Ended as the signal ends a process, with its exit status (and, for
  // SIGQUIT, its core).
  struct sigaction by_default {};
  // The default action is restored first; otherwise raise would enter OnEndingSignal again.
  by_default.sa_handler = SIG_DFL;
  ::sigaction(signal, &by_default, nullptr);
  // The handler runs with every signal masked, so this signal must be unblocked before raise can
  // deliver it.
  sigset_t just_it;
  ::sigemptyset(&just_it);
  ::sigaddset(&just_it, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just_it, nullptr);
  ::raise(signal);
}

void CleanUpOnEndingSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction before {};
    // Leaves alone a signal the process ignores, and one whose current action cannot be read.
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = OnEndingSignal;
    // SA_RESTART lets interrupted calls continue if the handler returns. The full mask stops a
    // second ending signal from starting the cleanup while the first is still running.
    handler.sa_flags = SA_RESTART;
    ::sigfillset(&handler.sa_mask);
    ::sigaction(signal, &handler, nullptr);
  }
}

const SysCalls& PlatformSysCalls() { return kPlatform; }

unsigned ProcessId() { return static_cast<unsigned>(::getpid()); }

// PATH_MAX includes the terminating null, so a path can use one byte less.
std::size_t PathLimit() { return PATH_MAX - 1; }

// Names an open folder by its /proc entry; the trailing slash lets a name follow directly.
std::optional<std::string> FolderPathOf(int fd) {
  return "/proc/self/fd/" + std::to_string(fd) + "/";
}

int FolderOpenFlags() { return O_RDONLY | O_DIRECTORY | O_CLOEXEC; }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

std::uint64_t MillisecondTick() {
  // The coarse clock is read without a system call.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  // Seconds and nanoseconds become milliseconds: 3 s and 250000000 ns give 3250.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace mirelant
