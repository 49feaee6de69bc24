// The band the program computes for, from the K3's VFO A reports and Setup's frequency, and
// the poll that keeps VFO A known.
#include "radio/working_frequency.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "fakes/fake_serial_port.h"
#include "fakes/fake_ui_time.h"
#include "radio/cat_pacer.h"
#include "radio/vfo_a_poll.h"

namespace orvalin {
namespace {

TEST(WorkingFrequency, FollowsTheRadiosBandUnlessItIsTheIfOfATransverterItDoesNotKnow) {
  using enum FrequencySource;
  const struct {
    const char* name;
    std::optional<std::int64_t> vfo_a;
    double setup;
    double hz;
    FrequencySource source;
    const char* band;  // "" for none
    const char* notice;
  } cases[] = {
      {"before the first report", std::nullopt, 1296e6, 1296e6, kSetupBeforeReport, "23 cm", ""},
      {"K3 on 70 cm, Setup on 23 cm", 432'100'000, 1296e6, 432.1e6, kRadio, "70 cm", ""},
      {"K3 on a 3 cm transverter band", 10'368'100'000, 1296e6, 10368.1e6, kRadio, "3 cm", ""},
      {"K3 on 2 m, Setup's Aux outside the bands", 144'100'000, 1000e6, 144.1e6, kRadio, "2 m", ""},
      {"K3 on 6 m with Setup on 6 m", 50'150'000, 50.2e6, 50.15e6, kRadio, "6 m", ""},
      {"a band's edge", 1'240'000'000, 432e6, 1240e6, kRadio, "23 cm", ""},
      {"IF-only: 28 MHz for 23 cm", 28'100'000, 1296e6, 1296e6, kSetupIfOnly, "23 cm",
       "K3 on 28.100 MHz: computing for 1296 MHz from Setup"},
      {"IF-only: 6 m for 3 cm", 50'100'000, 10368e6, 10368e6, kSetupIfOnly, "3 cm",
       "K3 on 50.100 MHz: computing for 10368 MHz from Setup"},
      {"IF-only: Hamlib's simulator on 14 MHz", 14'074'000, 2320.1e6, 2320.1e6, kSetupIfOnly,
       "13 cm", "K3 on 14.074 MHz: computing for 2320.1 MHz from Setup"},
      {"K3 outside the bands", 1'000'000'000, 1296e6, 1296e6, kSetupOffBand, "23 cm",
       "K3 on 1000.000 MHz, outside the amateur bands: computing for 1296 MHz from Setup"},
      {"K3 on HF, Setup on HF too", 14'074'000, 28.1e6, 28.1e6, kSetupOffBand, "",
       "K3 on 14.074 MHz, outside the amateur bands: computing for 28.1 MHz from Setup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkingFrequency w = WorkingFrequencyOf(c.vfo_a, c.setup);
    EXPECT_EQ(w.hz, c.hz);
    EXPECT_EQ(w.source, c.source);
    EXPECT_EQ(w.band ? w.band->name : "", c.band);
    EXPECT_EQ(WorkingFrequencyNotice(w), c.notice);
  }
}

TEST(WorkingFrequency, MegahertzAsTheK3ShowsThem) {
  EXPECT_EQ(MegahertzText(1296e6), "1296.000");
  EXPECT_EQ(MegahertzText(10368100499.0), "10368.100");
  EXPECT_EQ(MegahertzText(432099500.0), "432.100");
}

// "FA;" goes out when VFO A's last report is older than 2 s, and only while nothing else
// awaits the K3's answer.
TEST(VfoAPoll, AsksWhenTheReportIsOldAndNothingElseAwaitsAnAnswer) {
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    std::optional<long> report_age_ms;  // none: never reported
    bool link_down, speed_poll, pacer_busy, split_busy;
    bool asks;
  } cases[] = {
      {"never reported", std::nullopt, false, false, false, false, true},
      {"reported 1.9 s ago", 1900, false, false, false, false, false},
      {"reported 2 s ago", 2000, false, false, false, false, true},
      {"link down", std::nullopt, true, false, false, false, false},
      {"speed poll pending", std::nullopt, false, true, false, false, false},
      {"pacer holding commands", std::nullopt, false, false, true, false, false},
      {"a split awaits its report", std::nullopt, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeUiTime time;
    testing::FakeSerialPort port;
    port.Open("fake", 38400);
    LinkState link;
    link.LinkDown = c.link_down;
    if (c.speed_poll)
      link.SpeedPolling.OnPortOpened();
    CatPacer pacer(port, time.loop, link);
    if (c.pacer_busy)
      pacer.Send("SWT13;");  // holds what follows for the switch's gap
    port.writes.clear();
    if (c.report_age_ms) {
      link.Readings.vfo_a_hz.value = 1296050000;
      link.Readings.vfo_a_hz.received = time.Now();
      time.clock.AdvanceMs(*c.report_age_ms);
    }
    VfoAPoll poll(port, link, pacer, time.clock);
    poll.OnTick(c.split_busy);
    EXPECT_EQ(port.writes, c.asks ? std::vector<std::string>{"FA;"} : std::vector<std::string>{});
  }
}

// A K3 that does not answer is asked every 2 s, not every tick.
TEST(VfoAPoll, AsksASilentK3NoMoreOftenThanTheAge) {
  testing::FakeUiTime time;
  testing::FakeSerialPort port;
  port.Open("fake", 38400);
  LinkState link;
  CatPacer pacer(port, time.loop, link);
  VfoAPoll poll(port, link, pacer, time.clock);
  for (int tick = 0; tick < 9; ++tick) {  // 4 s of ticks
    poll.OnTick(false);
    time.clock.AdvanceMs(500);
  }
  EXPECT_EQ(port.writes, (std::vector<std::string>{"FA;", "FA;", "FA;"}));
}

}  // namespace
}  // namespace orvalin
