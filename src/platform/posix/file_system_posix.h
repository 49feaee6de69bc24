// FileSystem on POSIX files. A file counts as locked by another program when it holds an
// exclusive flock() on it (the advisory lock is the only one POSIX programs share).
#pragma once

#include "platform/file_system.h"

namespace orvalin::posix {

class FileSystemPosix : public FileSystem {
 public:
  FileError ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) override;
  std::vector<std::string> ListWavFiles() override;
};

}  // namespace orvalin::posix
