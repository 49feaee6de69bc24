#include "platform/posix/mapped_file_posix.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/regular_file.h"

namespace orvalin::posix {
namespace {

class PosixMappedFile : public MappedFile {
 public:
  PosixMappedFile(void* address, std::size_t length, std::size_t size)
      : address_(address), length_(length), size_(size) {}
  ~PosixMappedFile() override { munmap(address_, length_); }
  PosixMappedFile(const PosixMappedFile&) = delete;
  PosixMappedFile& operator=(const PosixMappedFile&) = delete;

  std::span<const std::uint8_t> Bytes() const override {
    return {static_cast<const std::uint8_t*>(address_), size_};
  }

 private:
  void* address_;
  std::size_t length_;  // mapped
  std::size_t size_;    // read from the file
};

MapError FromErrno(int error) {
  switch (error) {
    case posix::kNotRegularFile:
      return MapError::kNotAFile;
    case ENOENT:
    case ENOTDIR:
      return MapError::kNotFound;
    case EACCES:
    case EPERM:
      return MapError::kAccessDenied;
    default:
      return MapError::kOther;
  }
}

// Reads up to `size` bytes from the start; how many there were, or -1 on a read error.
std::ptrdiff_t ReadUpTo(int fd, std::uint8_t* to, std::size_t size) {
  std::size_t have = 0;
  while (have < size) {
    const ssize_t n = pread(fd, to + have, size - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    if (n == 0)
      break;  // the file was cut short meanwhile
    have += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(have);
}

}  // namespace

std::unique_ptr<MappedFile> FileMapperPosix::Map(const std::string& path, MapError& error) {
  struct stat info {};
  int open_error = 0;
  const posix::Descriptor fd = posix::OpenRegularFile(path, O_RDONLY, 0, info, open_error);
  if (fd.get() < 0) {
    error = FromErrno(open_error);
    return nullptr;
  }
  if (info.st_size <= 0) {
    error = MapError::kEmpty;
    return nullptr;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxMappedBytes) {
    error = MapError::kTooLarge;
    return nullptr;
  }
  const auto length = static_cast<std::size_t>(info.st_size);
  void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) {
    error = MapError::kOther;
    return nullptr;
  }
  const std::ptrdiff_t size = ReadUpTo(fd.get(), static_cast<std::uint8_t*>(address), length);
  if (size <= 0 || mprotect(address, length, PROT_READ) != 0) {
    munmap(address, length);
    error = size == 0 ? MapError::kEmpty : MapError::kOther;
    return nullptr;
  }
  error = MapError::kNone;
  return std::make_unique<PosixMappedFile>(address, length, static_cast<std::size_t>(size));
}

}  // namespace orvalin::posix
