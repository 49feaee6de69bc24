// The reading end of a FIFO, held open without reading: a writer fills the FIFO and then
// blocks in write(2), where no wake-up reaches it, until the reader leaves. With the
// orvalin_fifo device of alsa_test_config.h, a sound device stuck inside snd_pcm_writei.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace orvalin::testing {

class SilentReader {
 public:
  explicit SilentReader(const std::filesystem::path& fifo) {
    std::filesystem::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) == 0)
      fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~SilentReader() { Leave(); }
  SilentReader(const SilentReader&) = delete;
  SilentReader& operator=(const SilentReader&) = delete;

  bool Reading() const { return fd_ >= 0; }
  // True once the FIFO holds half its capacity or more and has not grown for `quiet`: the
  // writer is blocked. (A pipe's pages are not always filled to the last byte.) Call it
  // repeatedly.
  bool WriterBlocked(std::chrono::milliseconds quiet = std::chrono::milliseconds(100)) {
    int waiting = 0;
    const int capacity = ::fcntl(fd_, F_GETPIPE_SZ);
    if (::ioctl(fd_, FIONREAD, &waiting) != 0 || capacity <= 0)
      return false;
    const auto now = std::chrono::steady_clock::now();
    if (waiting != last_waiting_) {
      last_waiting_ = waiting;
      last_change_ = now;
    }
    return waiting >= capacity / 2 && now - last_change_ >= quiet;
  }
  // A write blocked on the FIFO now fails with EPIPE (with SIGPIPE ignored).
  void Leave() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int last_waiting_ = -1;
  std::chrono::steady_clock::time_point last_change_;
};

}  // namespace orvalin::testing
