#include "timesync/clock_health_text.h"

#include <cstdio>

namespace orvalin {

namespace {

// "±0.4 ms" under a second, "±1.2 s" from there.
std::string ErrorFigure(long microseconds) {
  char text[48];
  if (microseconds < 1'000'000)
    std::snprintf(text, sizeof text, "\u00b1%.1f ms", static_cast<double>(microseconds) / 1e3);
  else
    std::snprintf(text, sizeof text, "\u00b1%.1f s", static_cast<double>(microseconds) / 1e6);
  return text;
}

// "just now", "12 min ago", "3 h ago".
std::string Age(std::int64_t seconds) {
  if (seconds < 60)
    return "just now";
  if (seconds < 2 * 3600)
    return std::to_string(seconds / 60) + " min ago";
  return std::to_string(seconds / 3600) + " h ago";
}

std::string OwnPart(const OwnTimeSync& own, std::int64_t now_utc) {
  if (!own.running)
    return {};
  if (!own.last_set_utc)
    return "; own SNTP: not set yet";
  const std::int64_t age = now_utc - *own.last_set_utc;
  return "; own SNTP set it " + Age(age < 0 ? 0 : age);
}

}  // namespace

bool ClockNeedsAttention(const ClockHealthReading& reading) {
  return !reading.known || !reading.synchronised;
}

std::string ClockHealthText(const ClockHealthReading& reading, const OwnTimeSync& own,
                            std::int64_t now_utc) {
  const std::string by =
      reading.service.empty() ? std::string(own.running ? "own SNTP" : "") : reading.service;
  if (!reading.known)
    return "Clock: state unknown" + OwnPart(own, now_utc);
  if (!reading.synchronised) {
    return "Clock NOT synchronised" + (by.empty() ? std::string() : " (" + by + ")") +
           " \u2014 Doppler and WSJT timing may be off" + OwnPart(own, now_utc);
  }
  return "Clock synchronised" + (by.empty() ? std::string() : " (" + by + ")") +
         (reading.error_known ? ", error " + ErrorFigure(reading.estimated_error_us)
                              : std::string()) +
         OwnPart(own, now_utc);
}

}  // namespace orvalin
