#include "radio/cat_trace_line.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace orvalin {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string_view DirectionMark(TraceDirection direction) {
  switch (direction) {
    case TraceDirection::kWritten:
      return ">";
    case TraceDirection::kWriteFailed:
      return ">!";
    case TraceDirection::kReceived:
      return "<";
    case TraceDirection::kDropped:
      return "<!";
    case TraceDirection::kRefused:
      return "<?";
    case TraceDirection::kNote:
      return "#";
  }
  return "?";
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ"; the calendar is the standard library's.
std::string FormatUtc(UtcNow when) {
  using namespace std::chrono;
  const sys_seconds instant{seconds{when.seconds}};
  const sys_days day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss time{instant - day};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                std::clamp(when.milliseconds, 0, 999));
  return text;
}

}  // namespace

std::string EscapeCatBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7f) {
          text += "\\x";
          text += kHexDigits[byte >> 4];
          text += kHexDigits[byte & 0xf];
        } else {
          text += c;
        }
    }
  }
  return text;
}

std::string FormatTraceLine(UtcNow when, TraceDirection direction, std::string_view bytes) {
  std::string line = FormatUtc(when);
  line += ' ';
  line += DirectionMark(direction);
  line += ' ';
  line += EscapeCatBytes(bytes);
  line += '\n';
  return line;
}

std::string FormatRefusalLine(UtcNow when, std::string_view bytes, std::uint64_t count) {
  std::string line = FormatTraceLine(when, TraceDirection::kRefused, bytes);
  line.pop_back();
  return line + " busy or refused, " + std::to_string(count) + " so far\n";
}

std::string FormatDroppedLine(std::uint64_t dropped) {
  return "... " + std::to_string(dropped) + (dropped == 1 ? " line dropped\n" : " lines dropped\n");
}

std::string FormatLimitLine(std::uint64_t limit_bytes) {
  return "... trace stopped: the file reached its limit of " + std::to_string(limit_bytes) +
         " bytes\n";
}

}  // namespace orvalin
