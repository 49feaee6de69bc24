// The few file operations the logic needs beyond the settings store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvalin {

// kNotFound: no such file; kAccessDenied: no permission; kSharingViolation: another program
// holds the file locked; kTooLarge: over kMaxReadAllBytes (nothing the program reads whole
// comes near it); kOther: not a regular file, or a read error.
enum class FileError { kNone, kNotFound, kAccessDenied, kSharingViolation, kTooLarge, kOther };

inline constexpr std::size_t kMaxReadAllBytes = 64u << 20;  // 64 MiB

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Reads a whole regular file (relative names from the working directory). On failure
  // `bytes` is left empty.
  virtual FileError ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) = 0;
  // Names of the working directory's regular files matching "*.wav" (case-sensitive, hidden
  // files left out), in directory order.
  virtual std::vector<std::string> ListWavFiles() = 0;
};

}  // namespace orvalin
