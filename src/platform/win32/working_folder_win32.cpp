#include "platform/win32/working_folder_win32.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

std::filesystem::path DocumentsFolder() {
  PWSTR documents = nullptr;
  std::filesystem::path folder;
  if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents) == S_OK)
    folder = documents;
  CoTaskMemFree(documents);
  return folder;
}

}  // namespace

std::string SettleWorkingFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error)
    return {};
  if (std::filesystem::equivalent(here, ProgramFolder(), error)) {
    const std::filesystem::path documents = DocumentsFolder();
    if (!documents.empty()) {
      const std::filesystem::path ours = documents / L"Orvalin";
      std::filesystem::create_directories(ours, error);
      std::filesystem::current_path(ours, error);
    }
  }
  const std::filesystem::path now = std::filesystem::current_path(error);
  return error ? std::string() : Narrow(now.wstring());
}

}  // namespace orvalin::win32
