#include "mirelant/text/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "mirelant/text/bytes.h"
#include "mirelant/text/memory.h"
#include "mirelant/text/syscalls.h"
#include "paths.h"

namespace mirelant {

namespace {

constexpr std::size_t kWriteBuffer = 1 << 20;
constexpr int kMaxLinkHops = 40;  // as the kernel allows

// How a read ended.
enum class ReadEnd { kRead, kFailed, kStopped };

// Reads until size bytes have arrived or the file ends early. With progress,
// reads in steps and tells it after each how many bytes, counting from
// offset, are read out of total; a step takes a few milliseconds from the
// page cache, so a stop asked for is soon seen. With pages, reads in steps
// too, each once its memory is ready.
ReadEnd ReadFully(const SysCalls& sys, int fd, char* data, std::size_t size, std::size_t* got,
                  const ReadProgress& progress = {}, std::size_t offset = 0, std::size_t total = 0,
                  const PagesAhead* pages = nullptr) {
  constexpr std::size_t kStep = std::size_t{8} << 20;
  std::size_t done = 0;
  while (done < size) {
    const std::size_t want =
        progress || pages != nullptr ? std::min(size - done, kStep) : size - done;
    if (pages != nullptr) pages->Await(done + want);
    const ssize_t r = sys.read(fd, data + done, want);
    if (r < 0) {
      if (errno == EINTR) continue;
      return ReadEnd::kFailed;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
    if (progress && !progress(offset + done, total)) return ReadEnd::kStopped;
  }
  *got = done;
  return ReadEnd::kRead;
}

bool WriteFully(const SysCalls& sys, int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t w = sys.write(fd, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A device that takes nothing will never take the rest.
    if (w == 0) return errno = EIO, false;
    data += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}

// Reads fd until it ends into bytes. Regular files are read in one piece of
// their size; anything else (a pipe, a file growing meanwhile) in doubling
// steps. Throws what allocation throws.
ReadEnd ReadToEnd(const SysCalls& sys, int fd, const FileStatus& info, ByteBlock& bytes,
                  const ReadProgress& progress) {
  const std::size_t expected =
      info.type == FileType::kRegular ? static_cast<std::size_t>(info.size) : 0;
  std::size_t size = 0;
  std::size_t chunk = expected > 0 ? expected + 1 : (1 << 16);
  for (;;) {
    if (bytes.capacity() < size + chunk) {
      bytes.reserve(size + chunk);
      AdviseHugePages(bytes.data(), bytes.capacity());
    }
    std::size_t got = 0;
    ReadEnd end = ReadEnd::kFailed;
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Reads straight into the string's new room, sparing a pass that would
    // zero it first.
    bytes.resize_and_overwrite(size + chunk, [&](char* data, std::size_t) {
      const PagesAhead pages(data + size, chunk);
      end = ReadFully(sys, fd, data + size, chunk, &got, progress, size, expected, &pages);
      return size + got;
    });
#else
    bytes.resize(size + chunk);
    end = ReadFully(sys, fd, bytes.data() + size, chunk, &got, progress, size, expected);
    bytes.resize(size + got);
#endif
    if (end != ReadEnd::kRead) return end;
    size += got;
    if (got < chunk) return end;
    chunk = size;  // it grew: double
  }
}

// Whether a regular file read whole as size bytes held just that throughout:
// its size and modification time are as before the read. A file that names
// no size (those of /proc) is taken as read.
bool SameAsBefore(const SysCalls& sys, int fd, const FileStatus& before, std::size_t size) {
  FileStatus after;
  if (sys.fstat(fd, &after) != 0) return false;
  if (after.size != before.size || after.modified_ns != before.modified_ns) return false;
  return before.size == 0 || static_cast<std::size_t>(before.size) == size;
}

// The descriptor a path names when it is one of this process's own open
// descriptors: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N. Such a path is used through a copy of that descriptor, so
// reading and writing go on where the process's stream stands: a shell's
// redirect into a file keeps what was written before and ">>" appends, where
// opening the name again would start at the file's beginning or replace it.
std::optional<int> OwnDescriptor(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view number = path.substr(folder.size());
    int fd = -1;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), fd);
    if (ec == std::errc() && end == number.data() + number.size() && !number.empty() && fd >= 0) {
      return fd;
    }
  }
  return std::nullopt;
}

// A short name beside path that no other writer in this process uses at once;
// its length does not depend on the target's name.
std::string TemporaryNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return JoinPath(DirectoryOf(path),
                  "mirelant-" + std::to_string(ProcessId()) + "-" +
                      std::to_string(counter.fetch_add(1, std::memory_order_relaxed)) + ".tmp");
}

struct OutputTarget {
  AtomicFileWriter::Route route;
  std::string path;
};

// The file a missing path would create: the path itself, or where its chain
// of links ends.
std::optional<std::string> MissingTarget(const SysCalls& sys, std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    FileStatus info;
    if (sys.lstat(path.c_str(), &info) != 0) {
      return errno == ENOENT ? std::optional(path) : std::nullopt;
    }
    if (info.type != FileType::kLink) return errno = ENOENT, std::nullopt;
    std::string next;
    if (sys.readlink(path.c_str(), &next) != 0) return std::nullopt;
    if (next.empty()) return errno = ENOENT, std::nullopt;
    path = IsAbsolutePath(next) ? next : JoinPath(DirectoryOf(path), next);
  }
  return errno = ELOOP, std::nullopt;
}

// Where and how the bytes for path go, or nothing when path must not be
// written: a folder, a file this user may not write, a loop of links; errno
// then tells which.
std::optional<OutputTarget> ResolveOutput(const SysCalls& sys, const std::string& path) {
  using Route = AtomicFileWriter::Route;
  FileStatus info;
  // stat follows links in the kernel, also the ones of /dev/stdout and
  // /proc/self/fd that name a pipe or a terminal and no path.
  if (sys.stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return std::nullopt;
    std::optional<std::string> target = MissingTarget(sys, path);
    if (!target) return std::nullopt;
    return OutputTarget{Route::kReplace, std::move(*target)};
  }
  if (info.type == FileType::kFolder) return errno = EISDIR, std::nullopt;
  if (info.type != FileType::kRegular) return OutputTarget{Route::kDirect, path};
  if (sys.access(path.c_str(), W_OK) != 0) return std::nullopt;
  std::string resolved;
  FileStatus same;
  if (sys.realpath(path.c_str(), &resolved) != 0 || sys.stat(resolved.c_str(), &same) != 0 ||
      same.device != info.device || same.id != info.id) {
    // A file without a name to put a new one beside (an unlinked file open as
    // standard output): written into.
    return OutputTarget{Route::kDirect, path};
  }
  const bool keeps_identity = info.links > 1 || info.foreign_owner;
  return OutputTarget{keeps_identity ? Route::kCopyIn : Route::kReplace, std::move(resolved)};
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, const ReadProgress& progress) {
  const auto cannot_read = [](int error) { return ReadResult{ReadStatus::kCannotRead, {}, error}; };
  if (path.empty()) return cannot_read(ENOENT);
  const SysCalls& sys = CurrentSysCalls();
  const std::optional<int> own = OwnDescriptor(path);
  const FileHandle file(own ? sys.dup(*own) : sys.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
  FileStatus before;
  if (!file || sys.fstat(file.get(), &before) != 0) return cannot_read(errno);
  if (before.type == FileType::kFolder) return cannot_read(EISDIR);
  ReadResult result;
  result.opened = before;
  try {
    switch (ReadToEnd(sys, file.get(), before, result.bytes, progress)) {
      case ReadEnd::kRead:
        break;
      case ReadEnd::kFailed:
        return cannot_read(errno);
      case ReadEnd::kStopped:
        return {ReadStatus::kStopped, {}};
    }
  } catch (const std::bad_alloc&) {
    return {ReadStatus::kOutOfMemory, {}, ENOMEM};
  } catch (const std::length_error&) {
    return {ReadStatus::kOutOfMemory, {}, ENOMEM};
  }
  // A stream of this process may stand past the start of its file: what it
  // held from there on is what was read.
  if (before.type == FileType::kRegular && !own &&
      !SameAsBefore(sys, file.get(), before, result.bytes.size())) {
    return cannot_read(kFileChanged);
  }
  return result;
}

ByteBlock ReadFileBytes(const std::string& path) {
  ReadResult r = ReadWholeFile(path);
  return r.status == ReadStatus::kOk ? std::move(r.bytes) : ByteBlock();
}

bool WriteFileBytes(const std::string& path, std::string_view data) {
  if (path.empty()) return false;
  AtomicFileWriter writer(path);
  return writer.Append(data) && writer.Commit();
}

void IgnoreFileSizeSignal() {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  if (!OpenOutput()) return;
  buffer_.reset(new (std::nothrow) char[kWriteBuffer]);
  ok_ = buffer_ != nullptr;
  if (!ok_) {
    Fail(ENOMEM);
    Discard();
  }
}

bool AtomicFileWriter::OpenOutput() {
  if (path_.empty()) return Fail(ENOENT);
  if (IsPathSeparator(path_.back())) return Fail(EISDIR);
  const SysCalls& sys = CurrentSysCalls();
  if (const std::optional<int> own = OwnDescriptor(path_)) {
    route_ = Route::kDirect;
    target_ = path_;
    file_.Reset(sys.dup(*own));
    return Check(static_cast<bool>(file_));
  }
  std::optional<OutputTarget> target = ResolveOutput(sys, path_);
  if (!target) return Fail(errno);
  route_ = target->route;
  target_ = std::move(target->path);
  if (route_ == Route::kDirect) {
    file_.Reset(sys.open(path_.c_str(), O_WRONLY | O_CLOEXEC, 0));
    return Check(static_cast<bool>(file_));
  }
  // An unnamed file vanishes by itself if the process ends before Commit.
  // Read access lets a copy into the target read it back.
  const std::string folder = DirectoryOf(target_);
  file_.Reset(sys.open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
  // Without unnamed files a named one is made once there is something to
  // write; until then, at least the folder must take it.
  return file_ || Check(sys.access(folder.c_str(), W_OK | X_OK) == 0);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) Discard();
}

bool AtomicFileWriter::Append(std::string_view bytes) {
  if (!ok_) return false;
  if (bytes.empty()) return true;
  if (used_ + bytes.size() <= kWriteBuffer) {
    CopyBytes(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
  }
  if (!Flush()) return false;
  if (bytes.size() >= kWriteBuffer) {
    // The first bytes may come this way: the named temporary file, where the
    // system has no unnamed one, is made for them.
    return EnsureFile() &&
           Check(WriteFully(CurrentSysCalls(), file_.get(), bytes.data(), bytes.size()));
  }
  CopyBytes(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
  return true;
}

bool AtomicFileWriter::AppendLine(std::string_view line, std::string_view line_end) {
  if (!ok_) return false;
  if (used_ + line.size() + line_end.size() <= kWriteBuffer) {
    char* out = buffer_.get() + used_;
    CopyBytes(out, line.data(), line.size());
    CopyBytes(out + line.size(), line_end.data(), line_end.size());
    used_ += line.size() + line_end.size();
    return true;
  }
  return Append(line) && Append(line_end);
}

AtomicFileWriter::RangeCopy AtomicFileWriter::AppendFileRange(int fd, std::int64_t offset,
                                                              std::size_t size) {
  if (!Flush()) return RangeCopy::kWriteFailed;  // what was appended before goes first
  if (size == 0) return RangeCopy::kCopied;
  if (!EnsureFile()) return RangeCopy::kWriteFailed;
  const SysCalls& sys = CurrentSysCalls();
  while (size > 0) {
    const ssize_t copied = sys.copy_file_range(fd, &offset, file_.get(), nullptr, size, 0);
    if (copied < 0 && errno == EINTR) continue;
    // Not between these files (another file system, a pipe, a kernel without
    // the call), or a failure or early end that reads and writes then tell
    // apart: the rest goes the plain way, from where the copy stopped.
    if (copied <= 0) return ReadAndWriteRange(fd, offset, size);
    size -= static_cast<std::size_t>(copied);
  }
  return RangeCopy::kCopied;
}

AtomicFileWriter::RangeCopy AtomicFileWriter::ReadAndWriteRange(int fd, std::int64_t offset,
                                                                std::size_t size) {
  const SysCalls& sys = CurrentSysCalls();
  while (size > 0) {
    const ssize_t got = sys.pread(fd, buffer_.get(), std::min(size, kWriteBuffer), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok_ = false;
      return RangeCopy::kReadFailed;
    }
    if (!Check(WriteFully(sys, file_.get(), buffer_.get(), static_cast<std::size_t>(got)))) {
      return RangeCopy::kWriteFailed;
    }
    offset += got;
    size -= static_cast<std::size_t>(got);
  }
  return RangeCopy::kCopied;
}

bool AtomicFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  ok_ = false;
  return false;
}

bool AtomicFileWriter::Check(bool done) { return done || Fail(errno); }

bool AtomicFileWriter::GiveName(const std::function<bool(const char* name)>& make) {
  std::string name = TemporaryNameBeside(target_);
  // Registered before it exists: an ending signal finds no moment where the
  // name is there and not known.
  const int registration = RegisterTemporaryName(name.c_str());
  if (!make(name.c_str())) {
    const int error = errno;
    UnregisterTemporaryName(registration);
    return Fail(error);
  }
  temp_path_ = std::move(name);
  registration_ = registration;
  return true;
}

void AtomicFileWriter::ForgetName() {
  UnregisterTemporaryName(std::exchange(registration_, -1));
  temp_path_.clear();
}

bool AtomicFileWriter::EnsureFile() {
  if (file_) return true;
  return GiveName([this](const char* name) {
    file_.Reset(CurrentSysCalls().open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    return static_cast<bool>(file_);
  });
}

bool AtomicFileWriter::Flush() {
  if (!ok_) return false;
  if (used_ > 0) {
    const std::size_t size = std::exchange(used_, 0);
    return EnsureFile() && Check(WriteFully(CurrentSysCalls(), file_.get(), buffer_.get(), size));
  }
  return true;
}

bool AtomicFileWriter::NameTemporary() {
  if (!temp_path_.empty()) return true;
  return GiveName([this](const char* name) {
    return CurrentSysCalls().link_open_file(file_.get(), name) == 0;
  });
}

bool AtomicFileWriter::ReplaceTarget() {
  const SysCalls& sys = CurrentSysCalls();
  if (!NameTemporary()) return false;
  // A file that is replaced keeps its permissions: a private file must not
  // become readable by others because its content was written anew.
  FileStatus target;
  if (sys.stat(target_.c_str(), &target) == 0 && target.type == FileType::kRegular) {
    sys.fchmod(file_.get(), static_cast<mode_t>(target.permissions));
  }
  if (!Check(sys.flush(file_.get()) == 0 && file_.Close() &&
             sys.rename(temp_path_.c_str(), target_.c_str()) == 0)) {
    return false;
  }
  ForgetName();  // it names the target now
  return true;
}

bool AtomicFileWriter::CopyIntoTarget() {
  const SysCalls& sys = CurrentSysCalls();
  // The complete result gets a name first, so that it survives a copy that
  // fails midway; only this user may read it.
  sys.fchmod(file_.get(), 0600);
  FileStatus result;
  if (!NameTemporary() || !Check(sys.fstat(file_.get(), &result) == 0)) return false;
  {
    // From the target's first change to its last, an ending signal waits:
    // only a kill that cannot be caught, or a power cut, leaves it partial.
    const EndingSignalsHeld held;
    FileHandle target(sys.open(target_.c_str(), O_WRONLY | O_CLOEXEC, 0));
    if (!Check(static_cast<bool>(target))) return false;
    // The room for the result is taken before its first byte goes in: a disk
    // without it leaves the old bytes as they were.
    if (sys.reserve(target.get(), result.size) != 0 && errno != EOPNOTSUPP) return Fail(errno);
    std::int64_t offset = 0;
    bool copied = true;
    while (copied) {
      const ssize_t got = sys.pread(file_.get(), buffer_.get(), kWriteBuffer, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        copied = got == 0;
        break;
      }
      copied = WriteFully(sys, target.get(), buffer_.get(), static_cast<std::size_t>(got));
      offset += got;
    }
    copied = copied && sys.truncate(target.get(), offset) == 0;
    if (!Check(copied) || !Check(target.Close())) {
      // The result stays where it is; no signal takes it away.
      kept_path_ = temp_path_;
      ForgetName();
      return false;
    }
  }
  file_.Close();
  sys.unlink(temp_path_.c_str());
  ForgetName();
  return true;
}

bool AtomicFileWriter::SyncToDisk() {
  if (!Flush()) return false;
  // Only a replacing rename needs the bytes on the disk first.
  if (route_ != Route::kReplace || !file_) return true;
  return Check(CurrentSysCalls().flush(file_.get()) == 0);
}

bool AtomicFileWriter::Commit() {
  if (!ok_ || committed_) return false;
  bool done = Flush();
  if (done && route_ == Route::kDirect) done = file_.Close();
  if (done && route_ != Route::kDirect) done = EnsureFile();
  if (done && route_ == Route::kReplace) done = ReplaceTarget();
  if (done && route_ == Route::kCopyIn) done = CopyIntoTarget();
  if (!done) {
    Fail(errno);
    Discard();
    return false;
  }
  committed_ = true;
  buffer_.reset();
  return true;
}

void AtomicFileWriter::Discard() {
  file_.Close();
  if (!temp_path_.empty()) CurrentSysCalls().unlink(temp_path_.c_str());
  ForgetName();
  ok_ = false;
  buffer_.reset();
}

}  // namespace mirelant
