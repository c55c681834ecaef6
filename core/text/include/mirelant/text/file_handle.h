#pragma once
// An open file descriptor that closes itself, through the system-call seam.

namespace mirelant {

class FileHandle {
 public:
  FileHandle() = default;
  // Takes fd over; a negative fd is an empty handle.
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Closes what is held, then holds fd.
  void Reset(int fd);
  // Closes now; false when the close reported an error (the data written may
  // not have reached the disk). An empty handle closes successfully.
  bool Close();

 private:
  int fd_ = -1;
};

}  // namespace mirelant
