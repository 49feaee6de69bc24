// Interruptible waiting for background threads, so shutdown never waits out a pause.
#pragma once

#include <chrono>

namespace orvalin {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Waits for `duration` or until Stop(); false once stopped.
  virtual bool SleepFor(std::chrono::milliseconds duration) = 0;
  virtual void Stop() = 0;
};

}  // namespace orvalin
