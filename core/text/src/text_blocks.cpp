#include "mirelant/text/text_blocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mirelant/text/cpu.h"
#include "mirelant/text/encoding.h"
#include "mirelant/text/files.h"
#include "mirelant/text/syscalls.h"

namespace mirelant {

std::size_t BytesToHoldBack(TextView block, Encoding working) {
  if (block.empty()) return 0;
  const std::size_t last = block.size() - 1;
  // In UTF-8 every CR starts a character.
  if (working != Encoding::kGbk) return block[last] == '\r' ? 1 : 0;
  // A lead byte waiting for its second byte, or a CR that may be followed by an LF.
  const bool waits = Gbk::IsLeadByte(block[last]) || block[last] == '\r';
  return waits && Gbk::IsCharStart(block, 0, last) ? 1 : 0;
}

TextBlockReader::TextBlockReader(const std::string& path, std::size_t block_bytes, Encoding working,
                                 std::size_t start)
    : read_(start),
      at_offsets_(start > 0),
      block_bytes_(std::max<std::size_t>(block_bytes, 2)),
      working_(WorkingEncoding(working)) {
  if (path.empty()) {
    error_ = ENOENT;
    return;
  }
  const SysCalls& sys = CurrentSysCalls();
  file_.Reset(sys.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
  if (!file_) {
    error_ = errno;
    return;
  }
  FileStatus info;
  if (sys.fstat(file_.get(), &info) != 0) {
    error_ = errno;
    return;
  }
  if (info.type == FileType::kFolder) {
    error_ = EISDIR;
    return;
  }
  ok_ = true;
  stamp_ = {info.size, info.modified_ns};
  regular_ = info.type == FileType::kRegular;
}

bool TextBlockReader::StillAsOpened() const {
  if (!regular_) return true;
  FileStatus info;
  return CurrentSysCalls().fstat(file_.get(), &info) == 0 &&
         Stamp{info.size, info.modified_ns} == stamp_;
}

TextView TextBlockReader::Next() {
  if (!ok_ || (ended_ && held_ == 0)) return {};
  if (buffer_.empty()) buffer_.resize(block_bytes_ + 1);
  // The bytes held back from the last block come first.
  std::memmove(buffer_.data(), buffer_.data() + size_ - held_, held_);
  std::size_t size = held_;
  const SysCalls& sys = CurrentSysCalls();
  while (!ended_ && size < buffer_.size()) {
    const ssize_t r = at_offsets_
                          ? sys.pread(file_.get(), buffer_.data() + size, buffer_.size() - size,
                                      static_cast<std::int64_t>(read_))
                          : sys.read(file_.get(), buffer_.data() + size, buffer_.size() - size);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok_ = false;
      error_ = errno;
      return {};
    }
    if (r == 0) ended_ = true;
    const auto got = static_cast<std::size_t>(r);
    read_ += got;
    if (const std::size_t nul = detail::FindByte(TextView(buffer_.data() + size, got), '\0');
        nul != TextView::npos) {
      size += nul;
      ended_ = true;                                  // the text ends at its first NUL
      read_ = static_cast<std::size_t>(stamp_.size);  // the rest need not be read
      break;
    }
    size += got;
  }
  size_ = size;
  // All of a regular file came, and it held just that throughout (a file that
  // names no size, like those of /proc, is taken as read).
  const bool whole =
      !regular_ || stamp_.size == 0 || static_cast<std::size_t>(stamp_.size) == read_;
  if (ended_ && !(whole && StillAsOpened())) {
    ok_ = false;
    error_ = kFileChanged;
    return {};
  }
  held_ = ended_ ? 0 : BytesToHoldBack(TextView(buffer_.data(), size), working_);
  return TextView(buffer_.data(), size - held_);
}

}  // namespace mirelant
