/*
 * Splits and joins file-system paths using the platform's separators. On Windows both backslash
 * and slash count as separators, and a leading drive letter is recognised; elsewhere only slash
 * counts. Each function tests characters through IsPathSeparator, so all of them agree on what a
 * separator is.
 */
#include "paths.h"

namespace mirelant {

namespace {

#if defined(_WIN32)
constexpr std::string_view kSeparators = "\\/";
constexpr char kSeparator = '\\';

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}
#else
constexpr std::string_view kSeparators = "/";
constexpr char kSeparator = '/';
#endif

}  // namespace

bool IsPathSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

std::string DirectoryOf(std::string_view path) {
  const std::size_t slash = path.find_last_of(kSeparators);
#if defined(_WIN32)
  // C:name lies in drive C's working folder, C:\name in its root.
  if (slash == std::string_view::npos) {
    // With no separator, "C:x" gives "C:.", the drive's working folder, and a bare name gives ".".
    return HasDrive(path) ? std::string(path.substr(0, 2)) + "." : ".";
  }
  std::string folder(path.substr(0, slash));
  // Keeps the separator when it stands for a root: "\x" gives "\" and "C:\x" gives "C:\", not
  // "C:".
  if (folder.empty() || folder.back() == ':') folder += kSeparator;
  return folder;
#else
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
#endif
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // Adds a separator only when the folder lacks one; an empty folder leaves the name as it is.
  if (!path.empty() && !IsPathSeparator(path.back())) path += kSeparator;
  path += name;
  return path;
}

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path.front())) return true;
#if defined(_WIN32)
  // A separator must follow the drive: "C:\x" is absolute, but "C:x" depends on drive C's working
  // folder.
  return HasDrive(path) && path.size() >= 3 && IsPathSeparator(path[2]);
#else
  return false;
#endif
}

}  // namespace mirelant
