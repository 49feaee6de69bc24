#include "platform/win32/port_locator_win32.h"

#include <windows.h>

#include <string>

namespace orvalin::win32 {

std::string PortLocatorWin32::DevicePath(int com) const {
  return com < 1 ? std::string() : "\\\\.\\COM" + std::to_string(com);
}

std::string PortLocatorWin32::Describe(int com) const {
  if (com < 1)
    return "\u2192 (no port)";
  const std::wstring name = L"COM" + std::to_wstring(com);
  wchar_t target[512];
  const bool present = QueryDosDeviceW(name.c_str(), target, 512) != 0;
  return "\u2192 COM" + std::to_string(com) + (present ? "" : " (missing)");
}

}  // namespace orvalin::win32
