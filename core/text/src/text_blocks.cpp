#include "mirelant/text/text_blocks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mirelant/text/syscalls.h"

namespace mirelant {

namespace {

// The length of the run of lead bytes that ends just before end.
std::size_t LeadRunBefore(TextView block, std::size_t end) {
  std::size_t start = end;
  while (start > 0 && IsLeadByte(block[start - 1])) --start;
  return end - start;
}

}  // namespace

std::size_t BytesToHoldBack(TextView block) {
  const std::size_t n = block.size();
  if (n == 0) return 0;
  // A byte that is not a lead byte ends a character, so a run of lead bytes
  // after one (or from the block's start) pairs up from its first byte.
  const std::size_t run = LeadRunBefore(block, n);
  if (run % 2 == 1) return 1;  // the last lead byte waits for its second byte
  if (run > 0 || block[n - 1] != '\r') return 0;
  return LeadRunBefore(block, n - 1) % 2 == 0 ? 1 : 0;  // a CR that starts a character
}

TextBlockReader::TextBlockReader(const std::string& path, std::size_t block_bytes)
    : block_bytes_(std::max<std::size_t>(block_bytes, 2)) {
  if (path.empty()) return;
  const SysCalls& sys = CurrentSysCalls();
  fd_ = sys.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd_ < 0) return;
  struct stat info {};
  ok_ = sys.fstat(fd_, &info) == 0 && !S_ISDIR(info.st_mode);
}

TextBlockReader::~TextBlockReader() {
  if (fd_ >= 0) CurrentSysCalls().close(fd_);
}

TextView TextBlockReader::Next() {
  if (!ok_ || (ended_ && held_ == 0)) return {};
  if (buffer_.empty()) buffer_.resize(block_bytes_ + 1);
  // The bytes held back from the last block come first.
  std::memmove(buffer_.data(), buffer_.data() + size_ - held_, held_);
  std::size_t size = held_;
  const SysCalls& sys = CurrentSysCalls();
  while (!ended_ && size < buffer_.size()) {
    const ssize_t r = sys.read(fd_, buffer_.data() + size, buffer_.size() - size);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok_ = false;
      return {};
    }
    if (r == 0) ended_ = true;
    const auto got = static_cast<std::size_t>(r);
    if (const void* nul = std::memchr(buffer_.data() + size, '\0', got)) {
      size = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data());
      ended_ = true;  // the text ends at its first NUL
      break;
    }
    size += got;
  }
  size_ = size;
  held_ = ended_ ? 0 : BytesToHoldBack(TextView(buffer_.data(), size));
  return TextView(buffer_.data(), size - held_);
}

}  // namespace mirelant
