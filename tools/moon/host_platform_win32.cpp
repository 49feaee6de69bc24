#include "host_platform.h"

#include "platform/win32/mapped_file_win32.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/system_clock_win32.h"

namespace orvalin::moon_tool {

std::unique_ptr<FileMapper> MakeFileMapper() {
  return std::make_unique<win32::FileMapperWin32>();
}

std::unique_ptr<Clock> MakeClock() {
  return std::make_unique<win32::SystemClockWin32>();
}

std::unique_ptr<SettingsStore> MakeSettingsStore() {
  return std::make_unique<win32::RegistrySettingsStore>();
}

// No Qt on Windows: the chart is written as SVG only.
bool SavePng(const Drawing&, const std::string&, int, int) {
  return false;
}

}  // namespace orvalin::moon_tool
