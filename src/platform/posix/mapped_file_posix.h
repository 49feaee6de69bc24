// FileMapper over mmap(2): private, read-only mappings of regular files.
#pragma once

#include "platform/mapped_file.h"

namespace orvalin {

class PosixFileMapper : public FileMapper {
 public:
  std::unique_ptr<MappedFile> Map(const std::string& path, MapError& error) override;
};

}  // namespace orvalin
