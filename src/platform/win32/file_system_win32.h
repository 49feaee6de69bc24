// The WAV list and whole-file reads on Windows, names in UTF-8.
#pragma once

#include "platform/file_system.h"

namespace orvalin::win32 {

class FileSystemWin32 : public FileSystem {
 public:
  FileError ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) override;
  // Names ending in ".wav" exactly (the interface's case-sensitive rule, though Windows
  // itself would match any case), hidden files left out.
  std::vector<std::string> ListWavFiles() override;
};

}  // namespace orvalin::win32
