// The system clock as the logic reads it.
#pragma once

#include <cstdint>

namespace orvalin {

struct UtcNow {
  std::int64_t seconds;  // since 1970-01-01 00:00:00 UTC
  int milliseconds;      // 0..999
};

// Calendar fields in the machine's time zone.
struct LocalDateTime {
  int year, month, day, hour, minute, second;  // month 1..12
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual UtcNow NowUtc() const = 0;
  virtual LocalDateTime NowLocal() const = 0;
};

}  // namespace orvalin
