// Opening by name a file that must be a regular file. The open never waits: a FIFO with no
// peer, a terminal or a device put under the name is refused at once instead of blocking
// the caller (a FIFO's open waits for the other end, and SIGTERM with it).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace orvalin::posix {

// A descriptor closed when it goes; -1 holds none.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor();
  int get() const { return fd_; }
  // Hands the descriptor to the caller, who closes it.
  int release();

 private:
  int fd_;
};

// The `error` of a name that opened but is not a regular file (errno values are positive).
inline constexpr int kNotRegularFile = -1;

// Opens `path` with `flags` (the access mode, O_CREAT, O_NOFOLLOW, ...) and `create_mode`,
// and checks that it is a regular file. O_NONBLOCK, O_NOCTTY and O_CLOEXEC are added for
// the open; O_NONBLOCK is cleared again before the descriptor is handed back, so reads and
// writes behave as usual. On success `info` is the file's status. On failure the
// descriptor holds none and `error` is the errno of the open, fstat or fcntl that failed
// (ELOOP for a symbolic link refused by O_NOFOLLOW, ENXIO for a FIFO opened to write with
// no reader), or kNotRegularFile.
Descriptor OpenRegularFile(const std::string& path, int flags, mode_t create_mode,
                           struct stat& info, int& error);

}  // namespace orvalin::posix
