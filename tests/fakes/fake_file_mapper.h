// Files held in memory and handed out as mappings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapped_file.h"

namespace orvalin::testing {

class FakeMappedFile : public MappedFile {
 public:
  explicit FakeMappedFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

class FakeFileMapper : public FileMapper {
 public:
  std::unique_ptr<MappedFile> Map(const std::string& path, MapError& error) override {
    const auto it = files.find(path);
    if (it == files.end()) {
      error = MapError::kNotFound;
      return nullptr;
    }
    if (it->second.empty()) {
      error = MapError::kEmpty;
      return nullptr;
    }
    error = MapError::kNone;
    return std::make_unique<FakeMappedFile>(it->second);
  }
  std::map<std::string, std::vector<std::uint8_t>> files;
};

}  // namespace orvalin::testing
