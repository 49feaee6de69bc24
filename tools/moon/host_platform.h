// The platform objects orvalin-moon reads through, from the layer of the system it is
// built for (host_platform_posix.cpp on Linux, host_platform_win32.cpp on Windows).
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/drawing.h"
#include "platform/mapped_file.h"
#include "platform/settings_store.h"

namespace orvalin::moon_tool {

std::unique_ptr<FileMapper> MakeFileMapper();
std::unique_ptr<Clock> MakeClock();
// The program's settings store (the settings file on Linux, the registry on Windows).
std::unique_ptr<SettingsStore> MakeSettingsStore();
// Paints `drawing` into a PNG file (Qt on Linux, GDI and GDI+ on Windows); false when it
// cannot be written.
bool SavePng(const Drawing& drawing, const std::string& path, int width, int height);

}  // namespace orvalin::moon_tool
