// Where the CQ recordings and the trace file are looked for: the working folder from a
// terminal, the settings folder when started from the desktop menu.
#include "platform/posix/files_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "audio/temp_dir.h"

namespace orvalin::posix {
namespace {

TEST(FilesFolder, SettingsFolderOnlyWhenStartedFromTheDesktop) {
  const std::filesystem::path home = "/home/op";
  const struct {
    const char* name;
    std::filesystem::path working;
    std::filesystem::path home;
    bool terminal;
    bool settings_folder;
  } cases[] = {
      {"desktop menu: home folder, no terminal", home, home, false, true},
      {"home written with a final slash", "/home/op/", home, false, true},
      {"started by the system in /", "/", home, false, true},
      {"working folder gone", "", home, false, true},
      {"no terminal in a folder of its own", "/home/op/eme", home, false, false},
      {"terminal in the home folder", home, home, true, false},
      {"terminal in /", "/", home, true, false},
      {"terminal in a folder of its own", "/srv/eme", home, true, false},
      {"no HOME, no terminal, elsewhere", "/home/op", "", false, false},
      {"no HOME, no terminal, in /", "/", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FilesBelongInSettingsFolder(c.working, c.home, c.terminal), c.settings_folder);
  }
}

// The process's own working folder: moved into the settings folder (made when missing) when
// started as from the desktop, left where it is from a terminal.
TEST(FilesFolder, StartedFromTheDesktopWorksInTheSettingsFolder) {
  testing::TempDir dir;
  const std::filesystem::path home = std::filesystem::canonical(dir.path());
  const std::filesystem::path settings = home / ".config" / "Q7zrv_Orvalin";
  const std::filesystem::path before = std::filesystem::current_path();
  const char* old_home = ::getenv("HOME");
  const std::string saved_home = old_home != nullptr ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);

  std::filesystem::current_path(home);
  EXPECT_EQ(KeepFilesInSettingsFolderIfStartedFromDesktop(settings, true), "");
  EXPECT_EQ(std::filesystem::current_path(), home) << "from a terminal: as it was";

  EXPECT_EQ(KeepFilesInSettingsFolderIfStartedFromDesktop(settings, false), "");
  EXPECT_EQ(std::filesystem::current_path(), settings);

  std::filesystem::current_path(before);
  if (old_home != nullptr) {
    ::setenv("HOME", saved_home.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace orvalin::posix
