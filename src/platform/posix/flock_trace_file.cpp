#include "platform/posix/flock_trace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/regular_file.h"
#include "platform/posix/trace_sink_posix.h"

namespace orvalin::posix {
namespace {

std::string Failed(int error) {
  return std::string("cannot be taken (") + std::strerror(error) + ")";
}

std::string OpenRefusal(int error) {
  switch (error) {
    case ELOOP:  // O_NOFOLLOW met a symbolic link
      return "is a symbolic link";
    case kNotRegularFile:
    case EISDIR:
    case ENXIO:  // a FIFO with no reader
      return "is not a regular file";
    default:
      return Failed(error);
  }
}

}  // namespace

bool FlockTraceFile::Open(const std::string& name) {
  Close();
  struct stat info {};
  int error = 0;
  // Taking the file empties it: a link planted under the name must not empty its target.
  Descriptor fd = OpenRegularFile(name, O_WRONLY | O_CREAT | O_NOFOLLOW, 0644, info, error);
  if (fd.get() < 0)
    return Refuse(name, OpenRefusal(error));
  if (info.st_nlink != 1)
    return Refuse(name, "has other names (hard links)");
  // O_TRUNC at open would empty a file that another copy holds; empty it only once ours.
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    return Refuse(name,
                  errno == EWOULDBLOCK ? "is held by another copy of the program" : Failed(errno));
  }
  if (ftruncate(fd.get(), 0) != 0)
    return Refuse(name, Failed(errno));
  refusal_.clear();
  fd_ = fd.release();
  return true;
}

bool FlockTraceFile::Refuse(const std::string& name, std::string reason) {
  refusal_ = std::move(reason);
  std::fprintf(stderr, "orvalin: %s %s: left alone, no CAT trace this run\n", name.c_str(),
               refusal_.c_str());
  return false;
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
