// A working directory held in memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvalin::testing {

class FakeFileSystem : public FileSystem {
 public:
  FileError ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) override {
    auto it = files.find(name);
    if (it == files.end())
      return FileError::kNotFound;
    bytes = it->second;
    return FileError::kNone;
  }
  std::vector<std::string> ListWavFiles() override { return wav_files; }

  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> wav_files;  // in "directory order"
};

}  // namespace orvalin::testing
