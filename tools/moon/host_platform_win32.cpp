#include "host_platform.h"

#include "platform/win32/drawing_painter_win32.h"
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

bool SavePng(const Drawing& drawing, const std::string& path, int width, int height) {
  return win32::SaveDrawingPng(drawing, path, width, height);
}

}  // namespace orvalin::moon_tool
