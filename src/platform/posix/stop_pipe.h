// A stop that a poll can wait on: once Raise() is called the read end stays readable for
// good, so every poll that includes it ends at once, under way or started later.
#pragma once

#include <atomic>

namespace orvalin::posix {

class StopPipe {
 public:
  // Without a pipe (descriptors exhausted) ReadEnd() is -1, which poll ignores: Raised()
  // still tells, but a wait under way is not cut short.
  StopPipe();
  ~StopPipe();
  StopPipe(const StopPipe&) = delete;
  StopPipe& operator=(const StopPipe&) = delete;

  // Any thread, any number of times.
  void Raise();
  bool Raised() const { return raised_.load(); }
  int ReadEnd() const { return read_end_; }

 private:
  std::atomic<bool> raised_{false};
  int read_end_ = -1;
  int write_end_ = -1;
};

}  // namespace orvalin::posix
