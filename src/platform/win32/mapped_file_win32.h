// The ephemeris file mapped read-only. The file stays open without write or delete
// sharing for as long as the mapping lives, so no other program can change or truncate
// it under the reader: what Bytes() gives stays as it was read.
#pragma once

#include "platform/mapped_file.h"

namespace orvalin::win32 {

class FileMapperWin32 : public FileMapper {
 public:
  std::unique_ptr<MappedFile> Map(const std::string& path, MapError& error) override;
};

}  // namespace orvalin::win32
