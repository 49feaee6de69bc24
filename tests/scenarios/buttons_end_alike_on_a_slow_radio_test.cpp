// Every button's sequence, clicked through the real window (Qt offscreen), leaves a K3 that
// takes its time (the simulator's timing model: a band change keeps it busy 500 ms, a
// switch 30 ms, and what comes meanwhile waits in a small input buffer or is lost) in the
// same state as an instant one: nothing lost, nothing refused. Split TX moves VFO B from
// another band, so the K3 changes band in the middle of the split command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "moon/utc_calendar.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

using std::chrono::milliseconds;

constexpr std::int64_t kVfoA = 1'296'050'000;
constexpr std::int64_t kVfoB = 432'100'000;  // another band, until Split TX moves it

// Longer than the program's answer window and every gap it leaves the K3.
constexpr milliseconds kQuiet{1200};

// SSB, Split TX, Reset, Resync RX, WSJT, Split RX, Reset, CW, CW message 1, Stop.
constexpr int kButtons[] = {main_dialog::kSsb,      main_dialog::kSplitTx, main_dialog::kReset,
                            main_dialog::kResyncRx, main_dialog::kWsjt,    main_dialog::kSplitRx,
                            main_dialog::kReset,    main_dialog::kCw,      main_dialog::kCwMessage1,
                            main_dialog::kStop};

struct ButtonRun {
  k3sim::K3State end;
  std::vector<k3sim::K3State> after_each;  // after each button
};

ButtonRun ClickEveryButton(bool timing) {
  k3sim::Options options;
  options.initial.vfo_a_hz = kVfoA;
  options.initial.vfo_b_hz = kVfoB;
  options.initial.vox = true;
  options.timing = timing;
  MainWindowRig rig(options);
  ButtonRun run;
  EXPECT_TRUE(rig.sim.Start());
  MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  rig.moon_clock = &moon_time;
  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); }))
        << "the link comes up";
    for (const int button : kButtons) {
      Click(window, button);
      ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet)) << button;
      run.after_each.push_back(rig.sim.Snapshot());
    }
  });
  run.end = rig.sim.Snapshot();
  return run;
}

// What the buttons set; the counters of the timing model and the commands' count (the
// slow radio may draw more reports, not more commands) are left out.
void ExpectSameRadio(const k3sim::K3State& slow, const k3sim::K3State& instant) {
  EXPECT_EQ(slow.vfo_a_hz, instant.vfo_a_hz);
  EXPECT_EQ(slow.vfo_b_hz, instant.vfo_b_hz);
  EXPECT_EQ(slow.mode_a, instant.mode_a);
  EXPECT_EQ(slow.mode_b, instant.mode_b);
  EXPECT_EQ(slow.split, instant.split);
  EXPECT_EQ(slow.rit, instant.rit);
  EXPECT_EQ(slow.xit, instant.xit);
  EXPECT_EQ(slow.vox, instant.vox);
  EXPECT_EQ(slow.agc, instant.agc);
  EXPECT_EQ(slow.menu, instant.menu);
  EXPECT_EQ(slow.menu_values, instant.menu_values);
  EXPECT_EQ(slow.switches, instant.switches);
  EXPECT_EQ(slow.fine, instant.fine);
  EXPECT_EQ(slow.transmitting, instant.transmitting);
}

TEST(ButtonsEndAlikeOnASlowRadio, EveryButtonLeavesTheStateOfAnInstantRadio) {
  const ButtonRun instant = ClickEveryButton(false);
  const ButtonRun slow = ClickEveryButton(true);
  ASSERT_EQ(slow.after_each.size(), std::size(kButtons));
  ASSERT_EQ(instant.after_each.size(), std::size(kButtons));
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    SCOPED_TRACE("after button " + std::to_string(kButtons[i]));
    ExpectSameRadio(slow.after_each[i], instant.after_each[i]);
  }
  EXPECT_LT(std::llabs(instant.after_each[1].vfo_b_hz - kVfoA), 100'000)
      << "Split TX moved VFO B to the band of VFO A";
  EXPECT_EQ(slow.end.lost_bytes, 0);
  EXPECT_EQ(slow.end.unknown, 0);
  EXPECT_EQ(slow.end.refused, 0);
  EXPECT_EQ(instant.end.unknown, 0);
  RecordProperty("commands_that_waited", std::to_string(slow.end.queued));
}

}  // namespace
}  // namespace orvalin::testing
