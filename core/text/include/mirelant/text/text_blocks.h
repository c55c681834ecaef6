#pragma once
// Reading a file's text a block at a time, for work whose memory must not grow
// with the file.

#include <cstddef>
#include <string>

#include "mirelant/text/text.h"

namespace mirelant {

// Hands out the text of a file (as far as its first NUL, as whole-file reads
// cut it) in blocks of about block_bytes. Every block but the last ends where a
// character ends and never between the CR and the LF of a line break, so each
// block starts with a character and the line breaks of the text are exactly
// those of its blocks. Reads go through the system-call seam.
class TextBlockReader {
 public:
  TextBlockReader(const std::string& path, std::size_t block_bytes = std::size_t{1} << 20);
  ~TextBlockReader();
  TextBlockReader(const TextBlockReader&) = delete;
  TextBlockReader& operator=(const TextBlockReader&) = delete;

  // False when the file could not be opened (missing, a folder, no
  // permission) or a read failed.
  bool ok() const { return ok_; }

  // The next block; empty once the text has ended or a read failed (see ok()).
  TextView Next();

 private:
  int fd_ = -1;
  bool ok_ = false;
  bool ended_ = false;
  std::size_t block_bytes_;
  std::string buffer_;
  std::size_t size_ = 0;  // bytes of the last block, with those held back
  std::size_t held_ = 0;  // bytes at the end of the last block held back for the next
};

// How many of the last bytes of a block to hold back (0 or 1) so that the rest
// ends where a character ends and not between a CR and an LF: a lead byte
// still waiting for its second byte, or a CR that starts a character. The
// block starts with a character.
std::size_t BytesToHoldBack(TextView block);

}  // namespace mirelant
