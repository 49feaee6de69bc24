// The system clock through clock_gettime and the C library's time zone.
#pragma once

#include "platform/clock.h"

namespace orvalin {

class PosixClock : public Clock {
 public:
  UtcNow NowUtc() const override;
  LocalDateTime NowLocal() const override;
};

}  // namespace orvalin
