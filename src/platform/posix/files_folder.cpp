#include "platform/posix/files_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

namespace orvalin::posix {

namespace {

// Without "." and ".." and without a final '/'.
std::filesystem::path Normal(const std::filesystem::path& folder) {
  std::filesystem::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path())
    normal = normal.parent_path();
  return normal;
}

// The same folder, also when written with a final '/' or reached through a symbolic link.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error))
    return true;
  return Normal(a) == Normal(b);
}

bool IsHome(const std::filesystem::path& working, const std::filesystem::path& home) {
  return !home.empty() && SameFolder(working, home);
}

bool IsRoot(const std::filesystem::path& working) {
  return SameFolder(working, "/");
}

}  // namespace

bool FilesBelongInSettingsFolder(const std::filesystem::path& working,
                                 const std::filesystem::path& home, bool terminal) {
  if (terminal)
    return false;
  return working.empty() || IsHome(working, home) || IsRoot(working);
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

std::string KeepFilesInSettingsFolderIfStartedFromDesktop(
    const std::filesystem::path& settings_folder, bool terminal) {
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  const char* home = ::getenv("HOME");
  if (!FilesBelongInSettingsFolder(error ? std::filesystem::path() : working,
                                   home != nullptr ? home : "", terminal))
    return {};
  std::filesystem::create_directories(settings_folder, error);
  std::filesystem::current_path(settings_folder, error);
  if (error)
    return "cannot work in " + settings_folder.string() + ": " + error.message();
  return {};
}

}  // namespace orvalin::posix
