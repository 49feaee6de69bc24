// Split and resync clicked through the real window (Qt offscreen) against the simulated
// K3: SSB sets the K3 up, Split TX puts VFO B on the frequency whose echo comes back on
// VFO A, Reset ends split, Resync RX puts VFO A on the echo of VFO B, and CW after SSB
// turns VOX back on with one hold of switch 9. The Moon's time is fixed, so the shift is
// known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "moon/utc_calendar.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

constexpr std::int64_t kVfoA = 1296050000;

long SwitchNineHolds(const k3sim::K3State& k3) {
  return std::count(k3.switches.begin(), k3.switches.end(), "SWH09");
}

TEST(SplitAndResyncWithTheRealWindow, K3EndsAsTheButtonsSay) {
  k3sim::Options options;
  options.initial.vfo_a_hz = kVfoA;
  options.initial.vfo_b_hz = kVfoA;
  options.initial.vox = true;
  options.initial.agc = k3sim::kAgcFast;
  MainWindowRig rig(options);
  // Setup on the K3's frequency: the shift is the same before and after the window has
  // VFO A's report, which it computes for once it has it.
  rig.store.values["Frequency"] = StoredValue{ValueType::kSz, "1296050000.000000", 0};
  ASSERT_TRUE(rig.sim.Start());
  MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  rig.moon_clock = &moon_time;
  const auto k3 = [&] { return rig.sim.Snapshot(); };

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); }))
        << "the link comes up";
    const int w = WholeShift(rig.store, moon_time);
    ASSERT_NE(w, 0);

    Click(window, main_dialog::kSsb);  // SSB
    ASSERT_TRUE(WaitFor([&] { return !k3().vox; })) << "SSB turns VOX off";
    Click(window, main_dialog::kSplitTx);  // Split TX
    ASSERT_TRUE(WaitFor([&] { return k3().split; }));
    ASSERT_TRUE(WaitFor([&] { return k3().mode_b == k3sim::kModeUsb; }));
    k3sim::K3State after_split = k3();
    EXPECT_EQ(after_split.mode_a, k3sim::kModeUsb);
    EXPECT_EQ(after_split.mode_b, k3sim::kModeUsb);
    EXPECT_EQ(after_split.agc, k3sim::kAgcSlow);
    EXPECT_EQ(after_split.menu_values[53], -2);
    EXPECT_EQ(after_split.menu, k3sim::kMenuNone);
    EXPECT_FALSE(after_split.vox);
    EXPECT_EQ(SwitchNineHolds(after_split), 1);
    EXPECT_TRUE(after_split.split);
    EXPECT_EQ(after_split.vfo_a_hz, kVfoA);
    EXPECT_EQ(after_split.vfo_b_hz, kVfoA - w);
    EXPECT_EQ(after_split.unknown, 0);

    Click(window, main_dialog::kReset);  // Reset
    ASSERT_TRUE(WaitFor([&] { return !k3().split; })) << "Reset ends split";

    // Three hours on the shift has moved; Resync RX follows it once a tick has seen it.
    moon_time.Advance(3 * 3600);
    const int w_later = WholeShift(rig.store, moon_time);
    ASSERT_NE(w_later, w);
    const int ticks = rig.ticking.ticks;
    ASSERT_TRUE(WaitFor([&] { return rig.ticking.ticks >= ticks + 2; }));
    Click(window, main_dialog::kResyncRx);  // Resync RX
    ASSERT_TRUE(WaitFor([&] { return k3().vfo_a_hz == kVfoA - w + w_later; }))
        << "VFO A " << k3().vfo_a_hz << ", VFO B " << k3().vfo_b_hz;
    EXPECT_EQ(k3().vfo_b_hz, kVfoA - w);

    Click(window, main_dialog::kCw);  // CW
    ASSERT_TRUE(WaitFor([&] { return k3().vox; })) << "CW turns VOX on";
    const k3sim::K3State after_cw = k3();
    EXPECT_EQ(SwitchNineHolds(after_cw), 2) << "one more hold of switch 9";
    EXPECT_EQ(after_cw.mode_a, k3sim::kModeCw);
    EXPECT_EQ(after_cw.unknown, 0);
  });
}

}  // namespace
}  // namespace orvalin::testing
