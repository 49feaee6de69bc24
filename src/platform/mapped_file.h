// Large read-only data files (the planetary ephemeris) read in place rather than copied.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orvalin {

enum class MapError { kNone, kNotFound, kAccessDenied, kNotAFile, kEmpty, kOther };

class MappedFile {
 public:
  virtual ~MappedFile() = default;
  // The whole file as it was when mapped. Valid while this object lives. A file that
  // another program truncates meanwhile is not guarded against (reads past its new end
  // fault), so map only data files that nobody rewrites in place.
  virtual std::span<const std::uint8_t> Bytes() const = 0;
};

class FileMapper {
 public:
  virtual ~FileMapper() = default;
  // Maps the named file read-only. Null, with `error` set, when the file is missing,
  // unreadable, not a regular file or empty; `error` is kNone on success.
  virtual std::unique_ptr<MappedFile> Map(const std::string& path, MapError& error) = 0;
};

}  // namespace orvalin
