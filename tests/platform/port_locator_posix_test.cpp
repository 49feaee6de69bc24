#include "platform/posix/port_locator_posix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/posix/settings_file_store.h"

namespace orvalin::posix {
namespace {

namespace fs = std::filesystem;

class PortLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvalin-ports-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(PortLocatorTest, WithoutLinkPortNIsTtyUsbNMinusOne) {
  PortLocatorPosix locator(folder_);
  EXPECT_EQ(locator.DevicePath(1), "/dev/ttyUSB0");
  EXPECT_EQ(locator.DevicePath(12), "/dev/ttyUSB11");
  EXPECT_EQ(locator.Describe(200), "\u2192 /dev/ttyUSB199 (missing)");
  const PortRoute route = locator.Route(1);
  EXPECT_EQ(route.shown, "/dev/ttyUSB0");
  EXPECT_FALSE(route.through_link);
}

TEST_F(PortLocatorTest, LinkInSettingsFolderWins) {
  const fs::path device = folder_ / "device";
  std::ofstream(device).put('\n');
  fs::create_symlink(device, folder_ / "Com3");
  PortLocatorPosix locator(folder_);
  EXPECT_EQ(locator.DevicePath(3), (folder_ / "Com3").string());
  EXPECT_EQ(locator.Describe(3), "\u2192 \u2026/Com3 \u2192 " + device.string());
  const PortRoute route = locator.Route(3);
  EXPECT_EQ(route.device, (folder_ / "Com3").string());
  EXPECT_EQ(route.shown, device.string());  // the status line names the device, not the link
  EXPECT_TRUE(route.through_link);
  EXPECT_EQ(locator.DevicePath(2), "/dev/ttyUSB1");
}

TEST_F(PortLocatorTest, DanglingLinkIsStillThePortButShownMissing) {
  fs::create_symlink("/dev/pts/orvalin-gone", folder_ / "Com1");
  PortLocatorPosix locator(folder_);
  EXPECT_EQ(locator.DevicePath(1), (folder_ / "Com1").string());
  EXPECT_EQ(locator.Describe(1), "\u2192 \u2026/Com1 \u2192 /dev/pts/orvalin-gone (missing)");
}

TEST_F(PortLocatorTest, PortNumberBelowOneNamesNoDevice) {
  PortLocatorPosix locator(folder_);
  EXPECT_EQ(locator.DevicePath(0), "");
  EXPECT_EQ(locator.DevicePath(-5), "");
}

// Sets an environment variable for one scope, or unsets it with nullopt.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* name;
  std::optional<std::string> xdg;
  std::optional<std::string> home;
  std::string folder;
};

class SettingsFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolderTest, FollowsXdgThenHome) {
  const FolderCase& c = GetParam();
  ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
  ScopedEnv home("HOME", c.home);
  EXPECT_EQ(SettingsFolder().string(), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFolderTest,
    ::testing::Values(
        FolderCase{"XdgSet", "/tmp/cfg", "/home/op", "/tmp/cfg/Q7zrv_Orvalin"},
        FolderCase{"XdgUnset", std::nullopt, "/home/op", "/home/op/.config/Q7zrv_Orvalin"},
        FolderCase{"XdgEmpty", "", "/home/op", "/home/op/.config/Q7zrv_Orvalin"},
        FolderCase{"XdgRelativeIgnored", "cfg", "/home/op", "/home/op/.config/Q7zrv_Orvalin"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin::posix
