#pragma once
// A fresh temporary folder per test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace mirelant::test {

// Paths as the core takes them, UTF-8, to and from the standard library's
// (which would read a plain string in the system's code page on Windows).
inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

#if defined(_WIN32)
// Folders walked with the system's own calls, in the \\?\ form (so that
// paths longer than MAX_PATH below them are reached) and without following
// junctions or links to folders: the standard library knows neither that
// form nor links on Windows, and would go round and round where a link leads
// back.
struct TreeEntry {
  std::wstring path;  // in the \\?\ form
  std::wstring relative;
  DWORD attributes;
};

inline std::vector<TreeEntry> EntriesBelow(const std::filesystem::path& folder) {
  std::vector<TreeEntry> entries;
  std::vector<std::pair<std::wstring, std::wstring>> pending = {
      {L"\\\\?\\" + std::filesystem::absolute(folder).wstring(), L""}};
  while (!pending.empty()) {
    const auto [path, relative] = pending.back();
    pending.pop_back();
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      TreeEntry entry{path + L"\\" + name, relative.empty() ? name : relative + L"/" + name,
                      data.dwFileAttributes};
      if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        pending.emplace_back(entry.path, entry.relative);
      }
      entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  return entries;
}

// Removes a tree, read-only files too, and links without what they lead to.
inline void RemoveTree(const std::filesystem::path& folder) {
  std::vector<TreeEntry> entries = EntriesBelow(folder);
  // Deepest first: every entry comes after the folder that holds it.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if ((it->attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      SetFileAttributesW(it->path.c_str(), it->attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    if ((it->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      RemoveDirectoryW(it->path.c_str());
    } else {
      DeleteFileW(it->path.c_str());
    }
  }
  RemoveDirectoryW((L"\\\\?\\" + std::filesystem::absolute(folder).wstring()).c_str());
}
#endif

// The names below folder, relative to it with '/' between folders, as UTF-8.
inline std::vector<std::string> NamesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> names;
#if defined(_WIN32)
  for (const TreeEntry& entry : EntriesBelow(folder)) {
    const std::u8string name = std::filesystem::path(entry.relative).u8string();
    names.emplace_back(name.begin(), name.end());
  }
#else
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).generic_string());
  }
#endif
  return names;
}

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("mirelant-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
#if defined(_WIN32)
    RemoveTree(path_);
#else
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
#endif
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return Utf8Of(path_ / PathOf(name)); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(PathOf(path).parent_path());
  std::ofstream(PathOf(path), std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// path as a path longer than MAX_PATH must be given on Windows: absolute, in
// the \\?\ form, with backslashes. Elsewhere path itself.
inline std::string LongForm(const std::string& path) {
#if defined(_WIN32)
  return "\\\\?\\" + Utf8Of(std::filesystem::absolute(PathOf(path)).make_preferred());
#else
  return path;
#endif
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(PathOf(path)); }

}  // namespace mirelant::test
