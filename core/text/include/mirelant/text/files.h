#pragma once
// Whole-file reading and atomic whole-file writing.
//
// Paths are file-system paths as the platform spells them (bytes, never
// converted). Files are plain byte streams: no text-mode translation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "mirelant/text/file_handle.h"
#include "mirelant/text/syscalls.h"
#include "mirelant/text/text.h"

namespace mirelant {

enum class ReadStatus {
  kOk,           // the whole file was read (possibly empty)
  kCannotRead,   // missing, a folder, no permission, or a read error
  kOutOfMemory,  // the file does not fit in memory
  kStopped,      // the progress told asked to stop
};

// The reason a file routine tells beside the system's error numbers (errno
// values): a file that changed while it was read.
inline constexpr int kFileChanged = -1;

struct ReadResult {
  ReadStatus status = ReadStatus::kOk;
  ByteBlock bytes;
  // Why it could not be read: the system's error number, or kFileChanged
  // (ENOMEM when out of memory; 0 when read or stopped).
  int error = 0;
  // The file as it was opened (kOk): which file it is (device and id), say.
  FileStatus opened = {};
};

// Told while a file is read: the bytes read so far out of the file's size (0
// when it has none, as a pipe). False stops the read (kStopped).
using ReadProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Reads the whole file as raw bytes and tells why it could not. What is not a
// regular file (a pipe, a terminal) is read until it ends; one of this
// process's own descriptors (/dev/stdin, /dev/fd/N) is read from where it
// stands. With progress, the file is read in steps of a few megabytes (a
// pipe as it delivers), and progress is told after each.
ReadResult ReadWholeFile(const std::string& path, const ReadProgress& progress = {});

// Reads the whole file; any failure gives an empty block.
ByteBlock ReadFileBytes(const std::string& path);

// Writes data as the whole new content of the file path names, as
// AtomicFileWriter does. False when anything failed; the target is then left
// as it was. An empty path gives false.
bool WriteFileBytes(const std::string& path, std::string_view data);

// Makes a write past the file-size limit (RLIMIT_FSIZE) fail like any other
// write instead of ending the process with SIGXFSZ. Both programs call it
// first thing in main().
void IgnoreFileSizeSignal();

// Streams the new content of the file a path names and puts it in place whole.
//
// The path names, after following symbolic links through any chain (a
// dangling link names the file it would lead to):
// - a regular file, or nothing yet: the bytes go to an unnamed temporary file
//   beside that file, which replaces it in one step at Commit. Nothing is
//   visible there until then; a writer destroyed without a successful Commit
//   leaves nothing behind. A file it replaces passes on its permissions.
// - an existing regular file that has other hard links or another owner: the
//   whole result goes to a temporary file first and is then copied into the
//   file, which so keeps its identity. Room for the whole result is reserved
//   in the file before its first byte changes (where the file system can
//   reserve): a disk without that room fails the write with the old bytes
//   untouched. The ending signals wait while the copy runs (see
//   HoldEndingSignals). Should the copy fail, the temporary file stays with
//   the complete result: kept_path() names it.
// - something else (a device, a named pipe, a terminal): written straight
//   into, never replaced.
// - one of this process's own descriptors (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N): written through a copy of it, from where the stream
//   stands, whatever file it is.
// An existing file this user may not write, and a folder, are refused: ok()
// is false from the start and the file keeps its bytes. Temporary names are
// short, whatever the length of the target's name; where the file system has
// no unnamed files, the named one is created only once the first bytes are
// ready to be written. Every temporary name is registered, from before it
// exists until it is gone, for removal by an ending signal
// (RegisterTemporaryName).
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  // The temporary file left with the complete result after a failed copy into
  // a file that keeps its identity; empty otherwise.
  const std::string& kept_path() const { return kept_path_; }
  // Why the writer failed: the first error the system reported (an errno
  // value; EISDIR for a folder, ENOSPC for a full disk); 0 while nothing failed.
  int error() const { return error_; }

  // Buffers and writes bytes. False (and ok() false from then on) on failure.
  bool Append(std::string_view bytes);
  // Appends line and its line end.
  bool AppendLine(std::string_view line, std::string_view line_end = "\r\n");

  // Appends size bytes of the open regular file fd from offset on: copied
  // inside the kernel (copy_file_range) where the two files allow it, else
  // read and written. kWriteFailed leaves ok() false like a failed Append;
  // kReadFailed (fd failed or ended early) too, and the caller tells it.
  enum class RangeCopy { kCopied, kReadFailed, kWriteFailed };
  RangeCopy AppendFileRange(int fd, std::int64_t offset, std::size_t size);

  // Writes what is buffered and sends what was appended so far on to the
  // disk, where the system must have it there before the rename (SysCalls::
  // flush): Commit then waits only for what came after. Lets a writer beside
  // other work (a part copied on a core of its own) take that wait there.
  // False as Append is.
  bool SyncToDisk();

  // Writes what is buffered and puts the result in place.
  bool Commit();

  // How the bytes reach the file the path names.
  enum class Route { kReplace, kCopyIn, kDirect };

 private:
  // Finds where the bytes go and opens what they are written to.
  bool OpenOutput();
  bool Flush();
  // Records error (errno at a failure) as the writer's, when it is the first;
  // false.
  bool Fail(int error);
  // done, or Fail(errno).
  bool Check(bool done);
  // Gives the temporary file a registered name through make (which makes the
  // file or links it under that name).
  bool GiveName(const std::function<bool(const char* name)>& make);
  // The temporary name is no more the writer's to remove.
  void ForgetName();
  bool EnsureFile();
  RangeCopy ReadAndWriteRange(int fd, std::int64_t offset, std::size_t size);
  bool NameTemporary();
  bool ReplaceTarget();
  bool CopyIntoTarget();
  void Discard();

  std::string path_;    // as the caller named it
  std::string target_;  // the file it names, links followed
  Route route_ = Route::kReplace;
  std::string temp_path_;  // empty while the temporary file has no name
  int registration_ = -1;  // of temp_path_, for the ending signals
  int error_ = 0;
  std::string kept_path_;
  FileHandle file_;
  bool ok_ = false;
  bool committed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace mirelant
