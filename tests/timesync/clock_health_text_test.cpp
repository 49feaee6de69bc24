#include "timesync/clock_health_text.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

// What the status line says of the clock, with and without a service, the program's own
// worker and the kernel's answer.
TEST(ClockHealthText, SaysWhoKeepsTheClockAndWarnsWhenNobodyDoes) {
  const struct {
    const char* name;
    ClockHealthReading reading;
    OwnTimeSync own;
    const char* text;
    bool attention;
  } kCases[] = {
      {"chrony",
       {true, true, 400, 16000, "chrony"},
       {},
       "Clock synchronised (chrony), error \u00b10.4 ms",
       false},
      {"timesyncd, large error",
       {true, true, 1'250'000, 2'000'000, "systemd-timesyncd"},
       {},
       "Clock synchronised (systemd-timesyncd), error \u00b11.2 s",
       false},
      {"own worker, set 12 min ago",
       {true, true, 0, 0, ""},
       {true, kNow - 12 * 60},
       "Clock synchronised (own SNTP), error \u00b10.0 ms; own SNTP set it 12 min ago",
       false},
      {"own worker, not yet",
       {true, false, 0, 16'000'000, ""},
       {true, std::nullopt},
       "Clock NOT synchronised (own SNTP) \u2014 Doppler and WSJT timing may be off; own SNTP: "
       "not set yet",
       true},
      {"nobody",
       {true, false, 0, 16'000'000, ""},
       {},
       "Clock NOT synchronised \u2014 Doppler and WSJT timing may be off",
       true},
      {"own worker, hours",
       {true, true, 300, 0, "chrony"},
       {true, kNow - 5 * 3600},
       "Clock synchronised (chrony), error \u00b10.3 ms; own SNTP set it 5 h ago",
       false},
      {"Windows Time, which gives no error estimate",
       {true, true, 0, 0, "Windows Time", false},
       {true, kNow - 90},
       "Clock synchronised (Windows Time); own SNTP set it 1 min ago",
       false},
      {"kernel did not answer", {}, {}, "Clock: state unknown", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ClockHealthText(c.reading, c.own, kNow), c.text) << c.name;
    EXPECT_EQ(ClockNeedsAttention(c.reading), c.attention) << c.name;
  }
}

}  // namespace
}  // namespace orvalin
