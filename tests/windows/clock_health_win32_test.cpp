// The clock's health on Windows in the status line's words: what Windows says, from a
// fake, through the same texts as Linux; and the real reading under Wine answers.
#include "platform/win32/clock_health_win32.h"

#include <gtest/gtest.h>

#include "timesync/clock_health_text.h"

namespace orvalin::win32 {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

TEST(ClockHealthWin32, SaysWhoKeepsTheClockAndWarnsWhenNobodyDoes) {
  const struct {
    const char* name;
    WindowsClockFacts facts;
    OwnTimeSync own;
    const char* text;
    bool attention;
  } kCases[] = {
      {"Windows Time disciplining",
       {true, false, "Windows Time", "NTP"},
       {},
       "Clock synchronised (Windows Time)",
       false},
      {"domain time",
       {true, false, "Windows Time", "NT5DS"},
       {},
       "Clock synchronised (Windows Time)",
       false},
      {"Windows Time running, not yet adjusting",
       {true, true, "Windows Time", "NTP"},
       {},
       "Clock NOT synchronised (Windows Time) \u2014 Doppler and WSJT timing may be off",
       true},
      {"Windows Time set to keep nothing",
       {true, false, "Windows Time", "NoSync"},
       {},
       "Clock NOT synchronised (Windows Time) \u2014 Doppler and WSJT timing may be off",
       true},
      {"ntpd",
       {true, false, "ntpd", ""},
       {true, kNow - 12 * 60},
       "Clock synchronised (ntpd); own SNTP set it 12 min ago",
       false},
      {"nobody but the own worker",
       {true, true, "", "NTP"},
       {true, std::nullopt},
       "Clock NOT synchronised (own SNTP) \u2014 Doppler and WSJT timing may be off; own SNTP: "
       "not set yet",
       true},
      {"nobody",
       {true, true, "", ""},
       {},
       "Clock NOT synchronised \u2014 Doppler and WSJT timing may be off",
       true},
      {"Windows did not answer", {}, {}, "Clock: state unknown", true},
  };
  for (const auto& c : kCases) {
    const ClockHealthWin32 health([&] { return c.facts; });
    const ClockHealthReading reading = health.Read();
    EXPECT_EQ(ClockHealthText(reading, c.own, kNow), c.text) << c.name;
    EXPECT_EQ(ClockNeedsAttention(reading), c.attention) << c.name;
  }
}

TEST(ClockHealthWin32, ThisMachineAnswers) {
  const ClockHealthReading reading = ClockHealthWin32().Read();
  EXPECT_TRUE(reading.known);
  EXPECT_FALSE(reading.error_known);
  // Wine runs no time service of its own: the host keeps its clock.
  EXPECT_FALSE(ClockHealthText(reading, {}, kNow).empty());
}

}  // namespace
}  // namespace orvalin::win32
