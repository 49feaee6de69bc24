#include "platform/posix/trace_sink_posix.h"

#include <unistd.h>

#include <cerrno>

namespace orvalin::posix {

bool TraceSinkPosix::Append(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = write(fd_, line.data(), line.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (written == 0)
      return false;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace orvalin::posix
