#include "platform/win32/command_line_win32.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A console takes UTF-16; a pipe or a file the UTF-8 bytes as they are.
void Write(HANDLE handle, std::string_view text) {
  if (text.empty() || !Usable(handle))
    return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    DWORD written = 0;
    (void)WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0)
      return;  // the reader went: nobody is left to tell
    text.remove_prefix(written);
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; list != nullptr && i < count; ++i)
    args.push_back(Narrow(list[i]));
  if (list != nullptr)
    LocalFree(list);
  return args;
}

void ShowCommandLineAnswer(std::string_view out, std::string_view err, const std::string& title) {
  HANDLE stdout_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE stderr_handle = GetStdHandle(STD_ERROR_HANDLE);
  // The parent's pipes or files come first: a script reads them. A console's own handles
  // come only with attaching to it.
  if (!Usable(stdout_handle) && !Usable(stderr_handle) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    stdout_handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    stderr_handle = stdout_handle;
  }
  if (Usable(stdout_handle) || Usable(stderr_handle)) {
    Write(stdout_handle, out);
    Write(stderr_handle, err);
    return;
  }
  const std::string text = std::string(out) + std::string(err);
  (void)MessageBoxW(nullptr, Widen(text).c_str(), Widen(title).c_str(),
                    MB_OK | (err.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
}

}  // namespace orvalin::win32
