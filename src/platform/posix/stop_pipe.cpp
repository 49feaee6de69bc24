#include "platform/posix/stop_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace orvalin::posix {

StopPipe::StopPipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  read_end_ = ends[0];
  write_end_ = ends[1];
}

StopPipe::~StopPipe() {
  if (read_end_ >= 0)
    (void)::close(read_end_);
  if (write_end_ >= 0)
    (void)::close(write_end_);
}

void StopPipe::Raise() {
  if (raised_.exchange(true) || write_end_ < 0)
    return;
  // Never read back: the byte keeps the read end readable for good.
  const char byte = 1;
  (void)!::write(write_end_, &byte, 1);
}

}  // namespace orvalin::posix
