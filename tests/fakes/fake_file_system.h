// An in-memory working directory: files by name, each with its bytes or the error that
// reading it gives.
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
    bytes.clear();
    ++reads;
    const auto it = files.find(name);
    if (it == files.end())
      return FileError::kNotFound;
    if (it->second.error != FileError::kNone)
      return it->second.error;
    bytes = it->second.bytes;
    return FileError::kNone;
  }
  std::vector<std::string> ListWavFiles() override {
    std::vector<std::string> names;
    for (const auto& [name, file] : files) {
      if (name.size() > 4 && name.ends_with(".wav"))
        names.push_back(name);
    }
    return names;
  }

  struct File {
    std::vector<std::uint8_t> bytes;
    FileError error = FileError::kNone;
  };
  std::map<std::string, File> files;
  int reads = 0;
};

}  // namespace orvalin::testing
