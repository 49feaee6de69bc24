// FileMapper on POSIX files: the file is read into an anonymous private mapping, made
// read-only once filled. A copy rather than a mapping of the file itself, because a file
// mapping faults (SIGBUS) on every page that another program truncates away.
#pragma once

#include "platform/mapped_file.h"

namespace orvalin::posix {

class FileMapperPosix : public FileMapper {
 public:
  std::unique_ptr<MappedFile> Map(const std::string& path, MapError& error) override;
};

}  // namespace orvalin::posix
