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

// The length of the well-formed UTF-8 sequence of two to four bytes at the front of `bytes`
// (no overlong form, no surrogate, nothing past U+10FFFF, no C1 control), else 0.
std::size_t PrintableUtf8Length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u)
      return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = code < kSmallest[length];
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool c1_control = code <= 0x9F;
  return overlong || surrogate || c1_control || code > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string EscapeCatBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto byte = static_cast<unsigned char>(c);
    if (const std::size_t length = byte >= 0x80 ? PrintableUtf8Length(bytes.substr(i)) : 0) {
      text += bytes.substr(i, length);
      i += length - 1;
      continue;
    }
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
