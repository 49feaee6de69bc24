#include "platform/win32/file_system_win32.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

FileError FileSystemWin32::ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  HANDLE file = CreateFileW(Widen(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return FileError::kNotFound;
      case ERROR_ACCESS_DENIED:
        return FileError::kAccessDenied;
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        return FileError::kSharingViolation;
      default:
        return FileError::kOther;
    }
  }
  FileError result = FileError::kNone;
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    result = FileError::kOther;
  } else if (static_cast<unsigned long long>(size.QuadPart) > kMaxReadAllBytes) {
    result = FileError::kTooLarge;
  } else {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() &&
        (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))) {
      result = FileError::kOther;
      bytes.clear();
    } else {
      bytes.resize(got);  // a file that shrank meanwhile gives what was there
    }
  }
  CloseHandle(file);
  return result;
}

std::vector<std::string> FileSystemWin32::ListWavFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"*.wav", &found);
  if (search == INVALID_HANDLE_VALUE)
    return names;
  do {
    const std::string name = Narrow(found.cFileName);
    const bool plain_file =
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) == 0;
    if (plain_file && name.size() > 4 && name.ends_with(".wav") && name.front() != '.')
      names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace orvalin::win32
