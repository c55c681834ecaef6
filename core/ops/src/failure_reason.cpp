/*
 * Turns an errno value, or kFileChanged, into a short Chinese reason shown to the user, through
 * one switch where several codes share a text.
 */
#include "failure_reason.h"

#include <cerrno>

#include "mirelant/text/files.h"

namespace mirelant::ops {

std::string FailureReason(int error, bool writing) {
  switch (error) {
    case 0:
      return {};
    case kFileChanged:
      return "读取时文件被改动";
    case ENOENT:
      return writing ? "没有这个文件夹" : "没有这个文件";
    case ENOTDIR:
      return "路径中有一段不是文件夹";
    case EISDIR:
      return "是一个文件夹";
    case ENAMETOOLONG:
      return "文件名太长";
    case EACCES:
    case EPERM:
      return "没有权限";
    case EROFS:
      return "文件系统只读";
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
      return "磁盘已满";
    case EFBIG:
      return "文件太大";
    case EBUSY:
    case ETXTBSY:
      return "文件被其他程序占用";
    case ELOOP:
      return "符号链接太多";
    case ENOMEM:
      return "内存不足";
    case EMFILE:
    case ENFILE:
      return "打开的文件太多";
    case EIO:
      return "读写出错";
    case EOVERFLOW:
      return "文件太大";
    case EEXIST:
      return "文件已存在";
    case ENXIO:
    case ENODEV:
      return "没有这个设备";
    case EAGAIN:
      return "暂时无法访问，请稍后再试";
    case EINTR:
      return "被中断";
#if defined(ESTALE)
    case ESTALE:
#endif
    case ETIMEDOUT:
      return "网络共享的文件无法访问";
    default:
      // Any code not listed shows as its number, e.g. 4242 gives "错误代码 4242".
      return "错误代码 " + std::to_string(error);
  }
}

}  // namespace mirelant::ops
