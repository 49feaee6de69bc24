// A sleeper that returns at once, records each pause and can end the sleeper's user after
// a given number of pauses (the last one reports "stopped").
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/sleeper.h"

namespace orvalin::testing {

class FakeSleeper : public Sleeper {
 public:
  bool SleepFor(std::chrono::milliseconds duration) override {
    if (stopped)
      return false;
    sleeps.push_back(duration);
    if (on_sleep)
      on_sleep(duration);
    if (stop_after > 0 && static_cast<int>(sleeps.size()) >= stop_after)
      stopped = true;
    return !stopped;
  }
  void Stop() override { stopped = true; }

  std::vector<std::chrono::milliseconds> sleeps;
  std::function<void(std::chrono::milliseconds)> on_sleep;
  int stop_after = 0;  // 0: never stops by itself
  std::atomic<bool> stopped{false};
};

}  // namespace orvalin::testing
