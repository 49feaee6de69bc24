// The machine's clock on Windows: UTC from the precise system time, local time from the
// time-zone settings.
#pragma once

#include "platform/clock.h"

namespace orvalin::win32 {

class SystemClockWin32 : public Clock {
 public:
  UtcNow NowUtc() const override;
  LocalDateTime NowLocal() const override;
};

}  // namespace orvalin::win32
