#include "platform/posix/flock_trace_file.h"

#include "platform/posix/trace_sink_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvalin::posix {

bool FlockTraceFile::Open(const std::string& name) {
  Close();
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0)
    return false;
  // O_TRUNC at open would empty a file that another copy holds; empty it only once ours.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void FlockTraceFile::Close() {
  if (fd_ < 0)
    return;
  close(fd_);  // releases the lock
  fd_ = -1;
}

bool FlockTraceFile::Append(std::string_view line) {
  return fd_ >= 0 && TraceSinkPosix(fd_).Append(line);
}

}  // namespace orvalin::posix
