#include "platform/posix/settings_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace orvalin::posix {

namespace {

constexpr const char* kFolderName = "Q7zrv_Orvalin";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home)
    return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
    return entry->pw_dir;
  return ".";
}

}  // namespace

std::string SettingsFolder() {
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    return std::string(xdg) + "/" + kFolderName;
  }
  return HomeFolder() + "/.config/" + kFolderName;
}

}  // namespace orvalin::posix
