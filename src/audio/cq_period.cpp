#include "audio/cq_period.h"

namespace orvalin {

bool IsEmePeriodLength(std::int32_t seconds) {
  return seconds == 60 || seconds == 120 || seconds == 150;
}

CqPeriod CqPeriodOf(const Settings& settings) {
  return CqPeriod{IsEmePeriodLength(settings.CqPeriodSeconds) ? settings.CqPeriodSeconds : 60,
                  settings.CqSecondPeriod != 0};
}

std::int64_t NextOwnPeriodStartMs(std::int64_t now_ms, const CqPeriod& period) {
  const std::int64_t length = std::int64_t{period.seconds} * 1000;
  // Days are whole numbers of periods, so counting from 1970 counts from each day's start.
  std::int64_t index = (now_ms + length - 1) / length;
  if ((index % 2 != 0) != period.second)
    ++index;
  return index * length;
}

}  // namespace orvalin
