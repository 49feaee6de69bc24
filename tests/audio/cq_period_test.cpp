// EME transmit periods: the station's next own period start, from UTC.
#include "audio/cq_period.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// 2026-12-16 00:00:00 UTC in milliseconds; the day's first period is period 0 (first).
constexpr std::int64_t kDay = 1797379200LL * 1000;

struct PeriodCase {
  const char* name;
  std::int32_t seconds;
  bool second;
  std::int64_t now;   // ms after kDay
  std::int64_t next;  // ms after kDay
};

const PeriodCase kCases[] = {
    {"1 min first, at a period's start", 60, false, 0, 0},
    {"1 min first, just after it", 60, false, 1, 120000},
    {"1 min second, in the first", 60, true, 30000, 60000},
    {"1 min second, at its start", 60, true, 60000, 60000},
    {"2 min first, in the second", 120, false, 121000, 240000},
    {"2.5 min second, in the first", 150, true, 10000, 150000},
    {"2.5 min first, past the second", 150, false, 151000, 300000},
    {"2.5 min first, the day's last second period", 150, false, 86400000 - 1000, 86400000},
    {"2 min second, across midnight", 120, true, 86400000 - 60000, 86400000 + 120000},
};

TEST(NextOwnPeriodStartMs, AlignedToUtcAndAlternating) {
  for (const PeriodCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextOwnPeriodStartMs(kDay + c.now, CqPeriod{c.seconds, c.second}), kDay + c.next);
  }
}

TEST(CqPeriodOf, OnlyTheThreeLengths) {
  Settings s;
  for (const auto& [stored, taken] :
       {std::pair{60, 60}, {120, 120}, {150, 150}, {90, 60}, {100, 60}}) {
    s.CqPeriodSeconds = stored;
    EXPECT_EQ(CqPeriodOf(s).seconds, taken) << stored;
  }
  s.CqSecondPeriod = 1;
  EXPECT_TRUE(CqPeriodOf(s).second);
}

}  // namespace
}  // namespace orvalin
