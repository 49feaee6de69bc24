#include "host_platform.h"

#include "platform/posix/mapped_file_posix.h"
#include "platform/posix/settings_file_store.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/drawing_painter.h"

namespace orvalin::moon_tool {

std::unique_ptr<FileMapper> MakeFileMapper() {
  return std::make_unique<posix::FileMapperPosix>();
}

std::unique_ptr<Clock> MakeClock() {
  return std::make_unique<posix::SystemClockPosix>();
}

std::unique_ptr<SettingsStore> MakeSettingsStore() {
  return std::make_unique<posix::SettingsFileStore>();
}

bool SavePng(const Drawing& drawing, const std::string& path, int width, int height) {
  return qt::SaveDrawingPng(drawing, path, width, height);
}

}  // namespace orvalin::moon_tool
