// UTC calendar instants as the two-part Julian dates the precise ephemeris works in.
// TT = UTC + (TAI - UTC) + 32.184 s; TDB, the ephemeris' own scale, is taken as TT (they
// differ by under 2 ms, which moves the Moon by under 2 m and its range rate by nothing
// measurable). UT1 is taken as UTC: the difference, kept below 0.9 s by leap seconds, is
// not known to the program.
#pragma once

#include <array>

#include "moon/jpl_ephemeris.h"

namespace orvalin {

// TAI - UTC from the first day of the given month on, as the IERS announces in its
// Bulletin C. A new leap second is one more line at the end. Before 1972 the first value
// is used; after the last line the last value is assumed to hold.
struct LeapSecond {
  int year;
  int month;
  int tai_minus_utc;  // seconds
};

inline constexpr std::array<LeapSecond, 28> kLeapSeconds = {{
    {1972, 1, 10}, {1972, 7, 11}, {1973, 1, 12}, {1974, 1, 13}, {1975, 1, 14}, {1976, 1, 15},
    {1977, 1, 16}, {1978, 1, 17}, {1979, 1, 18}, {1980, 1, 19}, {1981, 7, 20}, {1982, 7, 21},
    {1983, 7, 22}, {1985, 7, 23}, {1988, 1, 24}, {1990, 1, 25}, {1991, 1, 26}, {1992, 7, 27},
    {1993, 7, 28}, {1994, 7, 29}, {1996, 1, 30}, {1997, 7, 31}, {1999, 1, 32}, {2006, 1, 33},
    {2009, 1, 34}, {2012, 7, 35}, {2015, 7, 36}, {2017, 1, 37},
}};

// TAI - UTC in seconds on the day of the given Modified Julian Date.
int TaiMinusUtc(double mjd);

struct EphemerisTime {
  JulianDate utc;  // also UT1
  JulianDate tt;   // also TDB
};

// False, leaving `time` alone, for a month outside 1-12, a day outside 1-31, a year
// outside 1000-3000 or hours that are not finite. Hours outside 0-24 roll into the next or
// previous days.
bool ToEphemerisTime(int year, int month, int day, double ut_hours, EphemerisTime& time);

}  // namespace orvalin
