// UTC calendar arithmetic on seconds since 1970-01-01 00:00:00 UTC, proleptic Gregorian,
// no leap seconds (as the system clock counts). Pure code: no time zone, no allocation.
#pragma once

#include <cstdint>

namespace orvalin {

struct UtcFields {
  int year;    // e.g. 2026
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..59
};

// Any count of seconds whose year fits an int (about +-5.8e6 years around 1970 and more).
UtcFields BreakDownUtc(std::int64_t seconds);

// Days from 1970-01-01 to the given date; month 1..12, day 1..31 (not checked).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// Whole seconds since 1970 of the given fields.
std::int64_t SecondsFromUtc(const UtcFields& utc);

// month 1..12.
int DaysInMonth(int year, int month);

// Hours of the day with whole seconds: hour + (minute + second / 60) / 60.
inline double UtHours(const UtcFields& utc) {
  return utc.hour + (utc.minute + utc.second / 60.0) / 60.0;
}

}  // namespace orvalin
