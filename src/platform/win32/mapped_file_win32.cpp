#include "platform/win32/mapped_file_win32.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

class MappedFileWin32 : public MappedFile {
 public:
  MappedFileWin32(HANDLE file, HANDLE mapping, const void* view, std::size_t size)
      : file_(file), mapping_(mapping), view_(view), size_(size) {}
  ~MappedFileWin32() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
    CloseHandle(file_);
  }
  MappedFileWin32(const MappedFileWin32&) = delete;
  MappedFileWin32& operator=(const MappedFileWin32&) = delete;
  std::span<const std::uint8_t> Bytes() const override {
    return {static_cast<const std::uint8_t*>(view_), size_};
  }

 private:
  HANDLE file_;
  HANDLE mapping_;
  const void* view_;
  std::size_t size_;
};

MapError FromOpenError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return MapError::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return MapError::kAccessDenied;
    default:
      return MapError::kOther;
  }
}

}  // namespace

std::unique_ptr<MappedFile> FileMapperWin32::Map(const std::string& path, MapError& error) {
  const std::wstring name = Widen(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = FromOpenError(GetLastError());
    return nullptr;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = MapError::kNotAFile;
    return nullptr;
  }
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = FromOpenError(GetLastError());
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    error = MapError::kNotAFile;
  } else if (!GetFileSizeEx(file, &size)) {
    error = MapError::kOther;
  } else if (size.QuadPart == 0) {
    error = MapError::kEmpty;
  } else if (static_cast<unsigned long long>(size.QuadPart) > kMaxMappedBytes) {
    error = MapError::kTooLarge;
  } else {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const void* view =
        mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view != nullptr) {
      error = MapError::kNone;
      return std::make_unique<MappedFileWin32>(file, mapping, view,
                                               static_cast<std::size_t>(size.QuadPart));
    }
    if (mapping != nullptr)
      CloseHandle(mapping);
    error = MapError::kOther;
  }
  CloseHandle(file);
  return nullptr;
}

}  // namespace orvalin::win32
