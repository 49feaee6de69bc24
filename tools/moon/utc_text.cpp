#include "utc_text.h"

#include <charconv>
#include <cstdio>

#include "moon/utc_calendar.h"

namespace orvalin::moon_tool {
namespace {

// Reads exactly `width` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t width, int& value) {
  if (pos + width > text.size())
    return false;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
  }
  std::from_chars(text.data() + pos, text.data() + pos + width, value);
  pos += width;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c)
    return false;
  ++pos;
  return true;
}

}  // namespace

bool CheckDate(int year, int month, int day, std::string& error) {
  if (month < 1 || month > 12) {
    error = "month " + std::to_string(month) + " is not 1 to 12";
    return false;
  }
  if (day < 1 || day > DaysInMonth(year, month)) {
    error = "day " + std::to_string(day) + " does not exist in month " + std::to_string(month);
    return false;
  }
  const std::int64_t days = DaysFromCivil(year, month, day);
  if (days < DaysFromCivil(1900, 3, 1) || days > DaysFromCivil(2100, 2, 28)) {
    error = "date outside 1900-03-01 to 2100-02-28, where the Moon computation holds";
    return false;
  }
  return true;
}

bool ParseUtcTime(std::string_view text, std::int64_t& seconds, std::string& error) {
  UtcFields t{0, 0, 0, 0, 0, 0};
  std::size_t pos = 0;
  bool shape_ok = ReadDigits(text, pos, 4, t.year) && Expect(text, pos, '-') &&
                  ReadDigits(text, pos, 2, t.month) && Expect(text, pos, '-') &&
                  ReadDigits(text, pos, 2, t.day) &&
                  (Expect(text, pos, 'T') || Expect(text, pos, 't') || Expect(text, pos, ' ')) &&
                  ReadDigits(text, pos, 2, t.hour) && Expect(text, pos, ':') &&
                  ReadDigits(text, pos, 2, t.minute);
  if (shape_ok && pos < text.size() && text[pos] == ':') {
    shape_ok = Expect(text, pos, ':') && ReadDigits(text, pos, 2, t.second);
  }
  if (shape_ok && pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z'))
    ++pos;
  shape_ok = shape_ok && pos == text.size();
  if (!shape_ok) {
    error = "expected YYYY-MM-DDTHH:MM:SSZ (UTC)";
    return false;
  }
  if (!CheckDate(t.year, t.month, t.day, error))
    return false;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) {
    error = "time of day out of range (00:00:00 to 23:59:59)";
    return false;
  }
  seconds = SecondsFromUtc(t);
  return true;
}

std::string FormatUtcTime(std::int64_t seconds, bool iso) {
  const UtcFields t = BreakDownUtc(seconds);
  char text[48];
  std::snprintf(text, sizeof text,
                iso ? "%04d-%02d-%02dT%02d:%02d:%02dZ" : "%04d-%02d-%02d %02d:%02d:%02d", t.year,
                t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace orvalin::moon_tool
