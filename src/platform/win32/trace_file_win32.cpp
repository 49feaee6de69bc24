#include "platform/win32/trace_file_win32.h"

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

bool TraceFileWin32::Refuse(HANDLE handle, std::string reason) {
  if (handle != INVALID_HANDLE_VALUE)
    CloseHandle(handle);
  refusal_ = std::move(reason);
  return false;
}

bool TraceFileWin32::Open(const std::string& name) {
  Close();
  // Write sharing refused: held exclusively; a reparse point is opened as itself.
  HANDLE handle =
      CreateFileW(Widen(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return Refuse(
        handle, error == ERROR_SHARING_VIOLATION ? "is held by another program" : ErrorText(error));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK)
    return Refuse(handle, "is not a regular file");
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info))
    return Refuse(handle, ErrorText(GetLastError()));
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return Refuse(handle, "is a symbolic link");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Refuse(handle, "is a folder");
  if (info.nNumberOfLinks > 1)
    return Refuse(handle, "has other names (hard links)");
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
    return Refuse(handle, ErrorText(GetLastError()));
  handle_ = handle;
  refusal_.clear();
  return true;
}

void TraceFileWin32::Close() {
  if (handle_ == INVALID_HANDLE_VALUE)
    return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

bool TraceFileWin32::Append(std::string_view line) {
  if (handle_ == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  return WriteFile(handle_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
         written == line.size();
}

}  // namespace orvalin::win32
