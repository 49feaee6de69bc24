// UTC instants as the command line writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin::moon_tool {

// "YYYY-MM-DDTHH:MM[:SS][Z]" (a space may stand for the T) to seconds since 1970, UTC.
// False with a reason in `error` when the text does not parse or names no real instant
// inside the ephemeris's range.
bool ParseUtcTime(std::string_view text, std::int64_t& seconds, std::string& error);

// True when year-month-day is a real date from 1900-03-01 to 2100-02-28, where the
// ephemeris's day count holds; otherwise false with a reason in `error`.
bool CheckDate(int year, int month, int day, std::string& error);

// "2026-12-14 16:00:00" (iso: "2026-12-14T16:00:00Z").
std::string FormatUtcTime(std::int64_t seconds, bool iso = false);

}  // namespace orvalin::moon_tool
