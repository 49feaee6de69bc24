// Gives every test its own XDG_CONFIG_HOME in a fresh temporary folder, so that no test
// reads or writes the real configuration.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/posix/settings_file_store.h"

namespace orvalin::testing {

class TempConfigHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (TempRoot() / "orvalin-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
      saved_ = old;
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  }

  void TearDown() override {
    if (saved_) {
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

  const std::filesystem::path& Home() const { return home_; }
  std::filesystem::path Folder() const { return posix::SettingsFolder(); }
  std::filesystem::path File() const { return Folder() / "settings.reg"; }

  std::string FileText() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void PutFile(std::string_view text) const {
    std::filesystem::create_directories(Folder());
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  // Memory-backed when there is one: every write syncs twice, which a disk makes slow,
  // and a killed process loses nothing held in memory anyway.
  static std::filesystem::path TempRoot() {
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")) {
      return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path home_;
  std::optional<std::string> saved_;
};

}  // namespace orvalin::testing
