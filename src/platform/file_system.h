// The few file operations the logic needs beyond the settings store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalin {

enum class FileError { kNone, kNotFound, kAccessDenied, kSharingViolation, kOther };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Reads a whole file (relative names from the working directory).
  virtual FileError ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) = 0;
  // Names of the working directory's files matching "*.wav", in directory order.
  virtual std::vector<std::string> ListWavFiles() = 0;
};

}  // namespace orvalin
