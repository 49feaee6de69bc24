#include "platform/posix/mapped_file_posix.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvalin {
namespace {

class PosixMappedFile : public MappedFile {
 public:
  PosixMappedFile(void* address, std::size_t size) : address_(address), size_(size) {}
  ~PosixMappedFile() override { munmap(address_, size_); }
  PosixMappedFile(const PosixMappedFile&) = delete;
  PosixMappedFile& operator=(const PosixMappedFile&) = delete;

  std::span<const std::uint8_t> Bytes() const override {
    return {static_cast<const std::uint8_t*>(address_), size_};
  }

 private:
  void* address_;
  std::size_t size_;
};

MapError FromErrno(int error) {
  switch (error) {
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

}  // namespace

std::unique_ptr<MappedFile> PosixFileMapper::Map(const std::string& path, MapError& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = FromErrno(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = FromErrno(errno);
    close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = MapError::kNotAFile;
    close(fd);
    return nullptr;
  }
  if (info.st_size <= 0) {
    error = MapError::kEmpty;  // mmap refuses a length of zero
    close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  const int map_errno = errno;
  close(fd);  // the mapping keeps its own reference to the file
  if (address == MAP_FAILED) {
    error = FromErrno(map_errno);
    return nullptr;
  }
  error = MapError::kNone;
  return std::make_unique<PosixMappedFile>(address, size);
}

}  // namespace orvalin
