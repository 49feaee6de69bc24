// A radio that does not take the split: the simulator refuses "FT1;" (as a K3 refuses it
// with VFO B on another band, and as radios that ignore it leave split off). Split TX,
// clicked through the real window (Qt offscreen), sets VFO B, reads the split back and
// says on the status line that the split was not taken, never that it was set. Reset then
// reads the split back off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/main_dialog_template.h"
#include "fakes/fake_settings_store.h"
#include "main_window_rig.h"
#include "moon/utc_calendar.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

constexpr std::chrono::milliseconds kQuiet{1200};

TEST(SplitNotTakenIsSaidSo, SplitTxWithVfoBOnAnotherBand) {
  const MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  k3sim::Options options;
  options.initial.vfo_a_hz = 432'065'000;
  options.initial.vfo_b_hz = 144'100'000;
  options.initial.split_refused = true;
  MainWindowRig rig(options);
  ASSERT_TRUE(rig.sim.Start());
  rig.moon_clock = &moon_time;
  const auto k3 = [&] { return rig.sim.Snapshot(); };

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kCw); })) << "the link comes up";
    Click(window, main_dialog::kCw);  // CW: the split buttons come with a mode
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    Click(window, main_dialog::kSplitTx);  // Split TX
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    EXPECT_FALSE(k3().split) << "the K3 refused FT1";
    EXPECT_GT(k3().refused + k3().unknown, 0) << "FT1 was answered ?;";
    ASSERT_TRUE(WaitFor([&] { return StatusOf(window).find("Split TX:") != std::string::npos; }));
    const std::string status = StatusOf(window);
    EXPECT_NE(status.find("split not taken"), std::string::npos) << status;
    EXPECT_EQ(status.find("split on"), std::string::npos) << status;

    Click(window, main_dialog::kReset);  // Reset
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    ASSERT_TRUE(WaitFor([&] { return StatusOf(window).find("Reset:") != std::string::npos; }));
    EXPECT_NE(StatusOf(window).find("Reset: RIT and XIT off; split off"), std::string::npos)
        << StatusOf(window);
  });
}

}  // namespace
}  // namespace orvalin::testing
