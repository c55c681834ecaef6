#pragma once
// Reading a file's text a block at a time, for work whose memory must not grow
// with the file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mirelant/text/encoding.h"
#include "mirelant/text/file_handle.h"
#include "mirelant/text/text.h"

namespace mirelant {

// Hands out the text of a file (as far as its first NUL, as whole-file reads
// cut it) in blocks of about block_bytes, one after the other from the file's
// first byte (or from a given start). Every block but the last ends never
// between the CR and the LF of a line break; in GBK it also ends where a
// character ends, so each block starts with a character. (A UTF-8 block may
// end inside a character: CR and LF never stand there.) The line breaks of the
// text in the working encoding are so exactly those of its blocks. Reads go
// through the system-call seam. A regular file that changes while it is read
// (its size or modification time, or a size other than the bytes that came)
// counts as a failed read.
class TextBlockReader {
 public:
  // A start past 0 (a line start of a regular file) gives the stretch of the
  // text from there on, read at offsets.
  explicit TextBlockReader(const std::string& path, std::size_t block_bytes = std::size_t{1} << 20,
                           Encoding working = Encoding::kGbk, std::size_t start = 0);

  // False when the file could not be opened (missing, a folder, no
  // permission) or a read failed.
  bool ok() const { return ok_; }
  // Why not ok(): the system's error number, or kFileChanged (files.h).
  int error() const { return error_; }

  // The next block; empty once the text has ended or a read failed (see ok()).
  TextView Next();

  // The file's size and modification time when it was opened: two readers
  // with equal stamps read the same content.
  struct Stamp {
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const Stamp& other) const = default;
  };
  const Stamp& stamp() const { return stamp_; }

  // Whether the file's size and modification time are still those of the
  // stamp (always true for a file that is not regular).
  bool StillAsOpened() const;

  // The open file, for reads at given offsets and copies of byte ranges once
  // its blocks have been read (their file offsets run on from the start
  // without gaps).
  int descriptor() const { return file_.get(); }

 private:
  FileHandle file_;
  Stamp stamp_;
  bool regular_ = false;
  std::size_t read_ = 0;  // the file offset read up to
  bool at_offsets_ = false;
  bool ok_ = false;
  int error_ = 0;
  bool ended_ = false;
  std::size_t block_bytes_;
  Encoding working_;
  std::string buffer_;
  std::size_t size_ = 0;  // bytes of the last block, with those held back
  std::size_t held_ = 0;  // bytes at the end of the last block held back for the next
};

// How many of the last bytes of a block to hold back (0 or 1) so that the rest
// ends not between a CR and an LF, and in GBK where a character ends: a CR
// that starts a character, or a GBK lead byte still waiting for its second
// byte. The block starts with a character.
std::size_t BytesToHoldBack(TextView block, Encoding working = Encoding::kGbk);

}  // namespace mirelant
