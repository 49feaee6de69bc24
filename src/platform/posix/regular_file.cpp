#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvalin::posix {

Descriptor::~Descriptor() {
  if (fd_ >= 0)
    ::close(fd_);
}

int Descriptor::release() {
  return std::exchange(fd_, -1);
}

Descriptor OpenRegularFile(const std::string& path, int flags, mode_t create_mode,
                           struct stat& info, int& error) {
  Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, create_mode));
  if (fd.get() < 0) {
    error = errno;
    return Descriptor();
  }
  if (::fstat(fd.get(), &info) != 0) {
    error = errno;
    return Descriptor();
  }
  if (!S_ISREG(info.st_mode)) {
    error = kNotRegularFile;
    return Descriptor();
  }
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = errno;
    return Descriptor();
  }
  error = 0;
  return fd;
}

}  // namespace orvalin::posix
