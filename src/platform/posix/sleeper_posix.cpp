#include "platform/posix/sleeper_posix.h"

namespace orvalin::posix {

bool SleeperPosix::SleepFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, duration, [this] { return stopped_; });
  return !stopped_;
}

void SleeperPosix::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

}  // namespace orvalin::posix
