#pragma once
// Taking file-system paths apart and putting them together, as the system
// spells them: '/' on Linux; '\' or '/', drive letters and the \\?\ form on
// Windows.

#include <string>
#include <string_view>

namespace mirelant {

// Whether c separates the parts of a path.
bool IsPathSeparator(char c);

// The folder path names an entry of: "." for a bare name, the root for an
// entry of the root.
std::string DirectoryOf(std::string_view path);

// name inside folder.
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether path names a place without the working folder (on Windows also a
// path from the current drive's root, such as \x).
bool IsAbsolutePath(std::string_view path);

}  // namespace mirelant
