#include "platform/posix/system_clock.h"

#include <ctime>

namespace orvalin::posix {

UtcNow SystemClockPosix::NowUtc() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return UtcNow{static_cast<std::int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 1000000)};
}

LocalDateTime SystemClockPosix::NowLocal() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace orvalin::posix
