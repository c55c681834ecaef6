/*
 * Owns one descriptor, with -1 for none, and closes it through the system-call seam.
 */
#include "mirelant/text/file_handle.h"

#include "mirelant/text/syscalls.h"

namespace mirelant {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileHandle::Reset(int fd) {
  Close();
  fd_ = fd;
}

bool FileHandle::Close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  // Cleared before closing, so a failed close is never tried again.
  fd_ = -1;
  return CurrentSysCalls().close(fd) == 0;
}

}  // namespace mirelant
