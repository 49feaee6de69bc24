// EME transmit periods: UTC is cut into periods of a fixed length from 00:00 (1, 2 or 2.5
// minutes, which all divide the day), and a station sends in every other one: the first
// (even-numbered from the day's start) or the second (odd). Pure code.
#pragma once

#include <cstdint>

#include "settings/settings.h"

namespace orvalin {

struct CqPeriod {
  std::int32_t seconds = 60;
  bool second = false;  // the station sends in the odd periods
};

// One of the lengths EME operating uses: 60, 120 or 150 seconds.
bool IsEmePeriodLength(std::int32_t seconds);

// From CqPeriodSeconds and CqSecondPeriod; a length that is none of the three is 60 s.
CqPeriod CqPeriodOf(const Settings& settings);

// The start, in milliseconds since 1970 (UTC), of the station's first own period that
// starts at or after `now_ms`.
std::int64_t NextOwnPeriodStartMs(std::int64_t now_ms, const CqPeriod& period);

}  // namespace orvalin
