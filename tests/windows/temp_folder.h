// A fresh folder under the temporary folder, made the working directory for the test's
// life and removed with its contents afterwards.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace orvalin::testing {

class TempFolder {
 public:
  TempFolder() {
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() /
            ("orvalin-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(GetTickCount64()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace orvalin::testing
