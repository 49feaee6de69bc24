// A Sleeper on a condition variable: Stop() wakes every sleeper at once, for good.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/sleeper.h"

namespace orvalin::posix {

class SleeperPosix : public Sleeper {
 public:
  bool SleepFor(std::chrono::milliseconds duration) override;
  void Stop() override;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

}  // namespace orvalin::posix
