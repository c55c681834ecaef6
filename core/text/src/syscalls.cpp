#include "mirelant/text/syscalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace mirelant {

namespace {

int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t ReadFile(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t ReadFileAt(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}
ssize_t WriteFile(int fd, const void* buffer, std::size_t size) {
  return ::write(fd, buffer, size);
}
ssize_t CopyFileRange(int fd_in, off_t* offset_in, int fd_out, off_t* offset_out, std::size_t size,
                      unsigned flags) {
  return ::copy_file_range(fd_in, offset_in, fd_out, offset_out, size, flags);
}
int CloseFile(int fd) { return ::close(fd); }
int DuplicateFile(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
int StatFile(int fd, struct stat* info) { return ::fstat(fd, info); }
int StatName(int dirfd, const char* path, struct stat* info, int flags) {
  return ::fstatat(dirfd, path, info, flags);
}
int ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int MayAccess(const char* path, int mode) { return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS); }
ssize_t ReadLink(const char* path, char* buffer, std::size_t size) {
  return ::readlink(path, buffer, size);
}
char* ResolvePath(const char* path, char* resolved) { return ::realpath(path, resolved); }
int RenameFile(const char* from, const char* to) { return std::rename(from, to); }
int UnlinkFile(const char* path) { return ::unlink(path); }
int LinkFile(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  return ::linkat(olddirfd, oldpath, newdirfd, newpath, flags);
}
DIR* OpenFolder(const char* path) { return ::opendir(path); }
dirent* ReadFolder(DIR* dir) { return ::readdir(dir); }
int CloseFolder(DIR* dir) { return ::closedir(dir); }

const SysCalls kPlatform{
    .open = OpenFile,
    .read = ReadFile,
    .pread = ReadFileAt,
    .write = WriteFile,
    .copy_file_range = CopyFileRange,
    .close = CloseFile,
    .dup = DuplicateFile,
    .fstat = StatFile,
    .fstatat = StatName,
    .fchmod = ChangeMode,
    .access = MayAccess,
    .readlink = ReadLink,
    .realpath = ResolvePath,
    .rename = RenameFile,
    .unlink = UnlinkFile,
    .linkat = LinkFile,
    .opendir = OpenFolder,
    .readdir = ReadFolder,
    .closedir = CloseFolder,
};

std::atomic<const SysCalls*> g_current{&kPlatform};

}  // namespace

const SysCalls& CurrentSysCalls() { return *g_current.load(std::memory_order_acquire); }
const SysCalls& PlatformSysCalls() { return kPlatform; }

ScopedSysCalls::ScopedSysCalls(const SysCalls& calls)
    : previous_(g_current.exchange(&calls, std::memory_order_acq_rel)) {}

ScopedSysCalls::~ScopedSysCalls() { g_current.store(previous_, std::memory_order_release); }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace mirelant
