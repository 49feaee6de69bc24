// The machine's real-time clock.
#pragma once

#include "platform/clock.h"

namespace orvalin::posix {

class SystemClockPosix : public Clock {
 public:
  UtcNow NowUtc() const override;
  LocalDateTime NowLocal() const override;
};

}  // namespace orvalin::posix
