// Large read-only data files (the planetary ephemeris), held whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orvalin {

// kTooLarge: over kMaxMappedBytes.
enum class MapError { kNone, kNotFound, kAccessDenied, kNotAFile, kEmpty, kTooLarge, kOther };

// Far above every ephemeris the program reads whole (DE405 1999-2040 is 3.7 MB, the DE430
// and DE440 files for 1550-2650 are about 100 MB), and well under the memory of any machine
// that runs the program.
inline constexpr std::size_t kMaxMappedBytes = std::size_t{256} << 20;  // 256 MiB

class MappedFile {
 public:
  virtual ~MappedFile() = default;
  // The whole file as it was read. Valid while this object lives, and a private copy:
  // another program truncating or rewriting the file meanwhile changes nothing here
  // (nor can it fault the reader); the file is read afresh by the next Map.
  virtual std::span<const std::uint8_t> Bytes() const = 0;
};

class FileMapper {
 public:
  virtual ~FileMapper() = default;
  // Reads the named file into a private read-only copy. Null, with `error` set, when the
  // file is missing, unreadable, not a regular file (a FIFO or a device is refused at once,
  // without waiting for a peer), empty or too large; `error` is kNone on success. A file
  // that shrinks while it is read gives the bytes that were there.
  virtual std::unique_ptr<MappedFile> Map(const std::string& path, MapError& error) = 0;
};

}  // namespace orvalin
