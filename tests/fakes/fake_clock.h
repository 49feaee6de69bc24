// A clock that tests set and move.
#pragma once

#include "platform/clock.h"

namespace orvalin::testing {

class FakeClock : public Clock {
 public:
  UtcNow NowUtc() const override { return now; }
  LocalDateTime NowLocal() const override { return local; }
  void AdvanceMs(long ms) {
    long total = now.milliseconds + ms;
    now.seconds += total / 1000;
    now.milliseconds = static_cast<int>(total % 1000);
    if (now.milliseconds < 0) {
      now.milliseconds += 1000;
      now.seconds -= 1;
    }
  }
  UtcNow now{0, 0};
  LocalDateTime local{2016, 12, 5, 15, 6, 0};
};

}  // namespace orvalin::testing
