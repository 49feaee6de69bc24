// The machine's real-time clock.
#pragma once

#include "platform/clock.h"

namespace orvalin {

class SystemClock : public Clock {
 public:
  UtcNow NowUtc() const override;
  LocalDateTime NowLocal() const override;
};

}  // namespace orvalin
