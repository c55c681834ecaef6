// The system-call seam's Windows side: the POSIX-shaped calls of syscalls.h
// carried out with the system's wide-character calls.
//
// - Paths arrive as UTF-8 and go to the system as UTF-16, '/' turned into
//   '\'. A path of 240 characters or more is made absolute and given the
//   \\?\ form, so that it may be longer than MAX_PATH; shorter ones go as
//   they are, so that the system reads device names (NUL, CON) its own way.
// - Descriptors are this side's own numbers for file handles; 0, 1 and 2 are
//   the standard handles. A descriptor of a file on disk keeps its own
//   position: read and write go on from it, and pread leaves it alone (a read
//   at an offset moves the handle's position on Windows). Writes through a
//   copy of a standard handle go where that handle stands, so that a shell's
//   append redirection appends.
// - Every file is opened to share reading, writing and deleting with other
//   programs, as files are on Linux; a file another program holds without
//   sharing cannot be opened (an input reads as unreadable, an output is
//   refused).
// - A junction or a symbolic link is a link (kLink) when links are not
//   followed; what a link holds is not read back (readlink fails), so a
//   dangling link is not written through.
// - The system's errors come back as the errno values Linux gives; a file
//   another program holds without sharing gives EBUSY.
// - A file made anew (O_CREAT | O_EXCL: an output's temporary file) is
//   flushed towards the disk in the background while it is written, every
//   16 MiB through a handle of its own, so that the flush before its rename
//   finds little left to write; flush waits for that one, then flushes all.
// - The ending signals are the console's Ctrl+C, Ctrl+Break and close
//   events; a hold makes the handler thread wait, then the registered
//   temporary names go and the system ends the process.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "ending_signals.h"
#include "mirelant/text/memory.h"
#include "mirelant/text/syscalls.h"
#include "mirelant/text/unicode.h"
#include "paths.h"

namespace mirelant {

struct FolderStream {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  bool has_entry = false;  // data holds an entry not yet handed out
};

namespace {

constexpr std::size_t kLongPathFrom = 240;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kMostPerCall = DWORD{1} << 30;  // bytes one ReadFile or WriteFile moves at most

int Fail(int error) {
  errno = error;
  return -1;
}

// The errno value Linux gives for what the system reports.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

int FailWithLastError() { return Fail(ErrnoOf(GetLastError())); }

std::wstring Wide(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16Units(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8(std::wstring_view wide) {
  return Utf16UnitsToUtf8(std::u16string(wide.begin(), wide.end()));
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// The absolute form of path, as the system resolves it (device names
// included: NUL becomes \\.\NUL).
std::wstring FullPath(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  while (size > 0) {
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (got < size) {
      full.resize(got);
      return full;
    }
    size = got;
  }
  return path;
}

// The path the system is given for a UTF-8 path.
std::wstring SystemPath(const char* utf8) {
  std::wstring path = Wide(utf8);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (StartsWith(path, kLongPrefix)) {
    // Taken as it stands by the system: doubled separators must go here.
    std::wstring tidy(kLongPrefix);
    for (std::size_t i = kLongPrefix.size(); i < path.size(); ++i) {
      if (path[i] != L'\\' || tidy.back() != L'\\') tidy += path[i];
    }
    return tidy;
  }
  if (path.size() < kLongPathFrom) return path;
  const std::wstring full = FullPath(path);
  if (StartsWith(full, kLongPrefix) || StartsWith(full, kDevicePrefix)) return full;
  if (StartsWith(full, L"\\\\")) return std::wstring(kLongPrefix) + L"UNC" + full.substr(1);
  return std::wstring(kLongPrefix) + full;
}

// Whether the system takes path for a device (NUL, CON, COM1, con.txt...).
bool NamesDevice(const std::wstring& path) { return StartsWith(FullPath(path), kDevicePrefix); }

// ---------------------------------------------------------------------------
// Descriptors.

// Flushes a file's data towards the disk on a thread of its own while more is
// written: a flush of all that was written begins once kStep bytes have come
// since the last one began and none is running. Its outcome is not looked
// at: the flush before the rename, which waits for it, writes what is left
// and tells. It flushes through a handle of its own (ReOpenFile), as Windows
// carries out the calls on one handle one after the other.
class WriteBehind {
 public:
  explicit WriteBehind(HANDLE file) : file_(file) {}
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  ~WriteBehind() {
    Wait();
    if (own_ != INVALID_HANDLE_VALUE) CloseHandle(own_);
  }

  // After bytes more were written to the file.
  void Wrote(std::size_t bytes) {
    unflushed_ += bytes;
    if (unflushed_ < kStep || running_.load(std::memory_order_acquire)) return;
    Wait();
    if (own_ == INVALID_HANDLE_VALUE) {
      if (cannot_) return;
      own_ = ReOpenFile(file_, GENERIC_WRITE, kShareAll, 0);
      cannot_ = own_ == INVALID_HANDLE_VALUE;
      if (cannot_) return;
    }
    unflushed_ = 0;
    running_.store(true, std::memory_order_relaxed);
    try {
      flusher_ = std::thread([this] {
        FlushFileBuffers(own_);
        running_.store(false, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      running_.store(false, std::memory_order_relaxed);  // the last flush does it all
    }
  }

  // Returns once no flush of its own runs.
  void Wait() {
    if (flusher_.joinable()) flusher_.join();
  }

 private:
  static constexpr std::size_t kStep = std::size_t{16} << 20;

  HANDLE file_;
  HANDLE own_ = INVALID_HANDLE_VALUE;
  bool cannot_ = false;  // the file could not be opened again
  std::size_t unflushed_ = 0;
  std::thread flusher_;
  std::atomic<bool> running_{false};
};

struct Slot {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool disk = false;          // a file on disk, with a position of its own
  bool own_position = false;  // writes go to position too (not for standard handles)
  std::int64_t position = 0;
  WriteBehind* behind = nullptr;  // owned: a file made anew; deleted when it is closed
};

// Slots in blocks that never move, so that one thread may use its
// descriptor while another opens or closes one.
class DescriptorTable {
 public:
  static constexpr int kFirst = 3;  // 0, 1 and 2 are the standard handles

  int Add(const Slot& slot) {
    std::lock_guard lock(mutex_);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if (!blocks_[b]) blocks_[b] = std::make_unique<Block>();
      Block& block = *blocks_[b];
      for (std::size_t i = 0; i < block.size(); ++i) {
        const int fd = static_cast<int>(b * kBlockSize + i);
        if (fd < kFirst || block[i].handle != INVALID_HANDLE_VALUE) continue;
        block[i] = slot;
        return fd;
      }
    }
    return Fail(EMFILE);
  }

  // The slot of an open descriptor, or nullptr.
  Slot* Find(int fd) {
    if (fd < kFirst) return nullptr;
    const auto b = static_cast<std::size_t>(fd) / kBlockSize;
    if (b >= blocks_.size()) return nullptr;
    std::lock_guard lock(mutex_);
    if (!blocks_[b]) return nullptr;
    Slot& slot = (*blocks_[b])[static_cast<std::size_t>(fd) % kBlockSize];
    return slot.handle != INVALID_HANDLE_VALUE ? &slot : nullptr;
  }

  // Frees the slot; its handle, for closing.
  HANDLE Remove(int fd) {
    Slot* slot = Find(fd);
    if (slot == nullptr) return INVALID_HANDLE_VALUE;
    std::lock_guard lock(mutex_);
    return std::exchange(slot->handle, INVALID_HANDLE_VALUE);
  }

 private:
  static constexpr std::size_t kBlockSize = 256;
  using Block = std::array<Slot, kBlockSize>;
  std::mutex mutex_;
  std::array<std::unique_ptr<Block>, 64> blocks_;
};

DescriptorTable& Descriptors() {
  static DescriptorTable table;
  return table;
}

HANDLE StandardHandle(int fd) {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (fd < 0 || fd > 2) return INVALID_HANDLE_VALUE;
  const HANDLE handle = GetStdHandle(which[fd]);
  return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

// What a descriptor stands for: its slot (nullptr for a standard handle) and handle.
struct Open {
  Slot* slot;
  HANDLE handle;
};

std::optional<Open> Lookup(int fd) {
  if (Slot* slot = Descriptors().Find(fd)) return Open{slot, slot->handle};
  const HANDLE handle = StandardHandle(fd);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return Open{nullptr, handle};
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

DWORD Capped(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, kMostPerCall));
}

// Writes a byte into every page of a large buffer about to be read into. Wine
// looks at each page of a read's buffer (a read, then a write) before reading:
// on a page never touched that is two faults, on a page written first none. A
// file read whole into fresh memory so costs a fault a page, as on Linux;
// Windows itself pays a write a page.
void TouchPages(void* buffer, std::size_t size) {
  constexpr std::size_t kFromBytes = 16 * 4096;
  if (size >= kFromBytes) TouchEveryPage(static_cast<char*>(buffer), size);
}

// Reads at offset, or where the handle stands when offset is nothing. The end
// of a file or of a pipe reads as 0 bytes.
ssize_t ReadHandle(HANDLE handle, void* buffer, std::size_t size,
                   std::optional<std::int64_t> offset) {
  TouchPages(buffer, Capped(size));
  DWORD got = 0;
  OVERLAPPED at = At(offset.value_or(0));
  if (ReadFile(handle, buffer, Capped(size), &got, offset ? &at : nullptr)) return got;
  const DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  return Fail(ErrnoOf(error));
}

ssize_t WriteHandle(HANDLE handle, const void* buffer, std::size_t size,
                    std::optional<std::int64_t> offset) {
  DWORD put = 0;
  OVERLAPPED at = At(offset.value_or(0));
  if (WriteFile(handle, buffer, Capped(size), &put, offset ? &at : nullptr)) return put;
  return FailWithLastError();
}

// ---------------------------------------------------------------------------
// What a handle is.

// Whether a reparse point stands for another file or folder: a symbolic
// link, a junction, or another tag of that kind. Wine tells no tag (0) for the
// host's symbolic links. Reparse points of other kinds (files of cloud
// storage not yet fetched, for one) are the file or folder itself.
bool IsLink(DWORD attributes, DWORD tag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  return tag == 0 || IsReparseTagNameSurrogate(tag);
}

// What a handle is, from the two cheap calls. GetFileInformationByHandle
// would tell it in one, with the file's identity, but asks for the volume's
// facts too: under Wine that takes 100 us a call against 0.5 us for these
// (and fails on a redirected standard input), which a merge of many small
// files pays twice a file. The identity is asked for only where it is used.
int StatHandle(HANDLE handle, FileStatus* info, bool link_itself, bool identity) {
  *info = FileStatus{};
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return FailWithLastError();
    info->type = FileType::kOther;
    return 0;
  }
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
    return FailWithLastError();
  }
  info->type = standard.Directory ? FileType::kFolder : FileType::kRegular;
  if (link_itself && (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
      tag.ReparseTag = 0;
    }
    if (IsLink(basic.FileAttributes, tag.ReparseTag)) info->type = FileType::kLink;
  }
  info->size = standard.EndOfFile.QuadPart;
  info->modified_ns = basic.LastWriteTime.QuadPart * 100;
  info->links = standard.NumberOfLinks;
  info->permissions = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  BY_HANDLE_FILE_INFORMATION facts{};
  if (identity && GetFileInformationByHandle(handle, &facts)) {
    info->device = facts.dwVolumeSerialNumber;
    info->id = static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32 | facts.nFileIndexLow;
  }
  return 0;
}

// Opens path to look at it, not at its content.
HANDLE OpenToLook(const std::wstring& path, bool link_itself) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (link_itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                     nullptr);
}

int StatPath(const char* utf8, FileStatus* info, bool link_itself) {
  const std::wstring path = SystemPath(utf8);
  if (NamesDevice(path)) {
    *info = FileStatus{};
    return 0;  // a device: kOther
  }
  const HANDLE handle = OpenToLook(path, link_itself);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  const int result = StatHandle(handle, info, link_itself, true);
  const int error = errno;
  CloseHandle(handle);
  errno = error;
  return result;
}

// ---------------------------------------------------------------------------
// The calls.

int OpenFile(const char* utf8, int flags, mode_t) {
  if ((flags & O_TMPFILE) == O_TMPFILE) return Fail(EOPNOTSUPP);
  DWORD access = 0;
  switch (flags & O_ACCMODE) {
    case O_RDONLY:
      access = GENERIC_READ;
      break;
    case O_WRONLY:
      access = GENERIC_WRITE;
      break;
    default:
      access = GENERIC_READ | GENERIC_WRITE;
  }
  DWORD disposition = OPEN_EXISTING;
  if ((flags & O_CREAT) != 0) {
    if ((flags & O_EXCL) != 0) {
      disposition = CREATE_NEW;
    } else {
      disposition = (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
    }
  } else if ((flags & O_TRUNC) != 0) {
    disposition = TRUNCATE_EXISTING;
  }
  const std::wstring path = SystemPath(utf8);
  const HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder is refused as access denied; say what it is, as open(2) does.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Fail(EISDIR);
    }
    return Fail(ErrnoOf(error));
  }
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  std::unique_ptr<WriteBehind> behind;
  if (disk && disposition == CREATE_NEW && access != GENERIC_READ) {
    behind = std::make_unique<WriteBehind>(handle);
  }
  const int fd = Descriptors().Add(Slot{handle, disk, disk, 0, behind.get()});
  if (fd < 0) {
    behind.reset();
    CloseHandle(handle);
    return fd;
  }
  behind.release();  // the slot's now
  return fd;
}

ssize_t Read(int fd, void* buffer, std::size_t size) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  if (file->slot == nullptr || !file->slot->disk) {
    return ReadHandle(file->handle, buffer, size, std::nullopt);
  }
  const ssize_t got = ReadHandle(file->handle, buffer, size, file->slot->position);
  if (got > 0) file->slot->position += got;
  return got;
}

ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  if (file->slot == nullptr || !file->slot->disk) return Fail(ESPIPE);
  return ReadHandle(file->handle, buffer, size, offset);
}

ssize_t Write(int fd, const void* buffer, std::size_t size) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  if (file->slot == nullptr || !file->slot->own_position) {
    return WriteHandle(file->handle, buffer, size, std::nullopt);
  }
  const ssize_t put = WriteHandle(file->handle, buffer, size, file->slot->position);
  if (put > 0) {
    file->slot->position += put;
    if (file->slot->behind != nullptr) file->slot->behind->Wrote(static_cast<std::size_t>(put));
  }
  return put;
}

ssize_t CopyFileRange(int, std::int64_t*, int, std::int64_t*, std::size_t, unsigned) {
  return Fail(EXDEV);
}

int Flush(int fd) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  if (file->slot == nullptr || !file->slot->disk) return 0;
  if (file->slot->behind != nullptr) file->slot->behind->Wait();
  return FlushFileBuffers(file->handle) ? 0 : FailWithLastError();
}

int Reserve(int fd, std::int64_t size) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  if (file->slot == nullptr || !file->slot->disk) return Fail(EOPNOTSUPP);
  FILE_ALLOCATION_INFO room{};
  room.AllocationSize.QuadPart = size;
  // Never less than the file holds: the system would cut it.
  LARGE_INTEGER now{};
  if (GetFileSizeEx(file->handle, &now) && now.QuadPart > size) return 0;
  if (SetFileInformationByHandle(file->handle, FileAllocationInfo, &room, sizeof room)) return 0;
  // Only a full disk is a failure; a file system (or a share) that cannot
  // reserve is told as one without the call.
  const DWORD error = GetLastError();
  return Fail(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EOPNOTSUPP);
}

int Truncate(int fd, std::int64_t size) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return SetFileInformationByHandle(file->handle, FileEndOfFileInfo, &end, sizeof end)
             ? 0
             : FailWithLastError();
}

int Close(int fd) {
  // Its flush ends, and its handle closes, before the file's own.
  if (Slot* slot = Descriptors().Find(fd)) delete std::exchange(slot->behind, nullptr);
  const HANDLE handle = Descriptors().Remove(fd);
  if (handle == INVALID_HANDLE_VALUE) return Fail(EBADF);
  return CloseHandle(handle) ? 0 : FailWithLastError();
}

int Duplicate(int fd) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), file->handle, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return FailWithLastError();
  }
  Slot slot{copy, GetFileType(copy) == FILE_TYPE_DISK, false, 0};
  if (file->slot != nullptr) {
    slot.own_position = file->slot->own_position;
    slot.position = file->slot->position;
  } else if (slot.disk) {
    // A standard handle's file is read on from where it stands.
    LARGE_INTEGER here{};
    if (SetFilePointerEx(copy, LARGE_INTEGER{}, &here, FILE_CURRENT)) slot.position = here.QuadPart;
  }
  const int duplicate = Descriptors().Add(slot);
  if (duplicate < 0) CloseHandle(copy);
  return duplicate;
}

int StatFile(int fd, FileStatus* info) {
  const std::optional<Open> file = Lookup(fd);
  if (!file) return Fail(EBADF);
  return StatHandle(file->handle, info, false, false);
}

int StatFollowing(const char* path, FileStatus* info) { return StatPath(path, info, false); }
int StatLink(const char* path, FileStatus* info) { return StatPath(path, info, true); }

// Windows keeps no POSIX permissions; a replaced file is never read-only
// (such a file is refused before), so there is nothing to pass on.
int ChangeMode(int, mode_t) { return 0; }

int MayAccess(const char* utf8, int mode) {
  const std::wstring path = SystemPath(utf8);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailWithLastError();
  // A folder's read-only attribute does not keep files from being made in it.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (mode & W_OK) == 0) return 0;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Fail(EACCES);
  // Held open by another program without sharing, or closed by its rights.
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  CloseHandle(handle);
  return 0;
}

int ReadLink(const char*, std::string*) { return Fail(EINVAL); }

int ResolvePath(const char* utf8, std::string* resolved) {
  const HANDLE handle = OpenToLook(SystemPath(utf8), false);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError();
  std::wstring final_path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got =
        GetFinalPathNameByHandleW(handle, final_path.data(), static_cast<DWORD>(final_path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (got == 0) {
      const int error = ErrnoOf(GetLastError());
      CloseHandle(handle);
      return Fail(error);
    }
    if (got < final_path.size()) {
      final_path.resize(got);
      break;
    }
    final_path.resize(got);
  }
  CloseHandle(handle);
  // \\?\C:\short goes back to C:\short; long paths keep the form they need.
  if (StartsWith(final_path, kLongPrefix) && final_path.size() - kLongPrefix.size() < MAX_PATH &&
      final_path.size() > kLongPrefix.size() + 2 && final_path[kLongPrefix.size() + 1] == L':') {
    final_path.erase(0, kLongPrefix.size());
  }
  *resolved = Utf8(final_path);
  return 0;
}

// A file cannot be replaced while any handle to it is open, even one that
// shares deleting: another run looking at the same output, a virus scanner or
// an indexer holds it for moments. Such a refusal is tried again for about
// half a second; a program that keeps the file open is still refused.
int Rename(const char* from, const char* to) {
  const std::wstring source = SystemPath(from);
  const std::wstring target = SystemPath(to);
  DWORD wait_ms = 1;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const DWORD error = GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                      error == ERROR_LOCK_VIOLATION;
    if (!held || attempt == 12) return Fail(ErrnoOf(error));
    Sleep(wait_ms);
    wait_ms = std::min<DWORD>(wait_ms * 2, 100);
  }
}

int Unlink(const char* path) {
  return DeleteFileW(SystemPath(path).c_str()) ? 0 : FailWithLastError();
}

// Windows has no unnamed files, so there is none to name.
int LinkOpenFile(int, const char*) { return Fail(EOPNOTSUPP); }

FolderStream* OpenFolder(const char* utf8) {
  auto folder = std::make_unique<FolderStream>();
  const std::wstring pattern = SystemPath(JoinPath(utf8, "*").c_str());
  folder->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &folder->data,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (folder->find != INVALID_HANDLE_VALUE) {
    folder->has_entry = true;
    return folder.release();
  }
  // A drive's empty root lists nothing, not even "." and "..".
  if (GetLastError() == ERROR_FILE_NOT_FOUND) return folder.release();
  FailWithLastError();
  return nullptr;
}

int ReadFolder(FolderStream* folder, DirectoryEntry* entry) {
  if (!folder->has_entry) return 0;
  const WIN32_FIND_DATAW& data = folder->data;
  entry->name = Utf8(data.cFileName);
  entry->type_known = true;
  if (IsLink(data.dwFileAttributes, data.dwReserved0)) {
    entry->type = FileType::kLink;
  } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    entry->type = FileType::kFolder;
  } else {
    entry->type = FileType::kRegular;
  }
  // A failure to go on ends the listing, as the end does.
  folder->has_entry = FindNextFileW(folder->find, &folder->data) != 0;
  return 1;
}

int CloseFolder(FolderStream* folder) {
  const bool closed = folder->find == INVALID_HANDLE_VALUE || FindClose(folder->find) != 0;
  delete folder;
  return closed ? 0 : Fail(EIO);
}

const SysCalls kPlatform{
    .open = OpenFile,
    .read = Read,
    .pread = ReadAt,
    .write = Write,
    .copy_file_range = CopyFileRange,
    .flush = Flush,
    .reserve = Reserve,
    .truncate = Truncate,
    .close = Close,
    .dup = Duplicate,
    .fstat = StatFile,
    .stat = StatFollowing,
    .lstat = StatLink,
    .fchmod = ChangeMode,
    .access = MayAccess,
    .readlink = ReadLink,
    .realpath = ResolvePath,
    .rename = Rename,
    .unlink = Unlink,
    .link_open_file = LinkOpenFile,
    .opendir = OpenFolder,
    .readdir = ReadFolder,
    .closedir = CloseFolder,
};

int UnlinkName(const char* path) { return Unlink(path); }

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  // The handler has a thread of its own: it waits for a copy that must not
  // be cut, then the system's own handler ends the process.
  while (detail::HoldLasts()) Sleep(1);
  detail::RemoveRegisteredNames(UnlinkName);
  return FALSE;
}

}  // namespace

void detail::EndBySignal(int) {
  RemoveRegisteredNames(UnlinkName);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void CleanUpOnEndingSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

const SysCalls& PlatformSysCalls() { return kPlatform; }

unsigned ProcessId() { return GetCurrentProcessId(); }

std::size_t PathLimit() { return SIZE_MAX; }

std::optional<std::string> FolderPathOf(int /*fd*/) { return std::nullopt; }

int FolderOpenFlags() { return O_RDONLY | O_CLOEXEC; }

bool IsTerminal(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(StandardHandle(fd), &mode) != 0;
}

std::uint64_t MillisecondTick() { return GetTickCount64(); }

}  // namespace mirelant
