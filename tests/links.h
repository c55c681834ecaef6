#pragma once
// Links for tests, made as each system can. On Linux: symbolic links. On
// Windows: a junction for a folder, a symbolic link for a file where this user
// may make one. Under Wine, which makes neither (its calls for them do
// nothing), the host system's symbolic link, made by the host's ln: Wine lists
// a link to a folder as a folder that is a reparse point, as Windows does a
// junction, and follows a link to a file.

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>
#endif

namespace mirelant::test {

#if defined(_WIN32)
namespace links_detail {

// The host's path of a Windows path when running under Wine, else empty.
inline std::string HostPath(const std::filesystem::path& path) {
  using Convert = char*(CDECL*)(LPCWSTR);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* host = convert(std::filesystem::absolute(path).wstring().c_str());
  if (host == nullptr) return {};
  std::string result(host);
  HeapFree(GetProcessHeap(), 0, host);
  return result;
}

// Runs the host's ln -s under Wine (Wine starts host programs too). A
// relative target stays relative. Wine cannot wait for a host program, so the
// link is waited for as a change of its folder; a link to nothing cannot be
// seen from here, so it is taken on trust.
inline bool HostSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
  const std::string from = target.is_relative() ? target.generic_string() : HostPath(target);
  const std::string to = HostPath(link);
  if (from.empty() || to.empty()) return false;
  const std::filesystem::path leads_to =
      target.is_relative() ? link.parent_path() / target : target;
  const bool visible = GetFileAttributesW(leads_to.wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
  const HANDLE change =
      FindFirstChangeNotificationW(link.parent_path().wstring().c_str(), FALSE,
                                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  if (change == INVALID_HANDLE_VALUE) return false;
  std::wstring command = L"/bin/ln -s \"" + std::filesystem::path(from).wstring() + L"\" \"" +
                         std::filesystem::path(to).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  bool made = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process) != 0;
  if (made) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  const auto seen = [&] {
    return GetFileAttributesW(link.wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  // A change of the folder, whatever it is, is looked at; a folder that stays
  // still for long means ln failed.
  while (made && visible && !seen()) {
    made =
        WaitForSingleObject(change, 30000) == WAIT_OBJECT_0 && FindNextChangeNotification(change);
  }
  FindCloseChangeNotification(change);
  return made;
}

// A junction: a folder whose mount-point reparse data names target.
inline bool Junction(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code ec;
  if (!std::filesystem::create_directory(link, ec)) return false;
  const std::wstring substitute = L"\\??\\" + std::filesystem::absolute(target).wstring();
  const std::wstring print = std::filesystem::absolute(target).wstring();
  const auto substitute_bytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
  const auto print_bytes = static_cast<USHORT>(print.size() * sizeof(wchar_t));
  // The mount point's reparse data: tag, length, then four offsets and sizes
  // and the two names, each ending in a NUL.
  const auto data_bytes = static_cast<USHORT>(8 + substitute_bytes + 2 + print_bytes + 2);
  std::vector<unsigned char> buffer(8 + data_bytes, 0);
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  const USHORT fields[] = {0, substitute_bytes, static_cast<USHORT>(substitute_bytes + 2),
                           print_bytes};
  std::memcpy(buffer.data(), &tag, 4);
  std::memcpy(buffer.data() + 4, &data_bytes, 2);
  std::memcpy(buffer.data() + 8, fields, sizeof fields);
  std::memcpy(buffer.data() + 16, substitute.data(), substitute_bytes);
  std::memcpy(buffer.data() + 16 + substitute_bytes + 2, print.data(), print_bytes);
  const HANDLE handle =
      CreateFileW(link.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  const bool made =
      DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
  CloseHandle(handle);
  if (!made) std::filesystem::remove(link, ec);
  return made;
}

}  // namespace links_detail

inline bool MakeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  return links_detail::Junction(target, link) || links_detail::HostSymlink(target, link);
}

inline bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  if (CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      std::filesystem::is_symlink(link)) {
    return true;
  }
  return links_detail::HostSymlink(target, link);
}
#else
inline bool MakeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_directory_symlink(target, link);
  return true;
}

inline bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_symlink(target, link);
  return true;
}
#endif

}  // namespace mirelant::test
