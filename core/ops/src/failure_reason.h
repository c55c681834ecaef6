#pragma once
// Why a file could not be read or written, in the user's words: the one place
// where the errors the system reported become text.

#include <string>

namespace mirelant::ops {

// The reason for error (an errno value, or kFileChanged) as a short text:
// "没有这个文件夹", "是一个文件夹", "文件名太长", "没有权限", "磁盘已满",
// "文件被其他程序占用"... A missing name is a missing file when reading and a
// missing folder when writing. Empty for 0.
std::string FailureReason(int error, bool writing);

}  // namespace mirelant::ops
