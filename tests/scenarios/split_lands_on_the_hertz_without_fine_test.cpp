// A K3 without FINE drops the hertz digit of "FA"/"FB". Split RX and Resync RX, clicked
// through the real window (Qt offscreen), still leave VFO A on the hertz they aim at, and
// Split TX VFO B: the program reads the VFO back and steps the rest out one hertz at a time. The
// Moon's time is fixed, so the shift is known, and the VFOs start where the dropped digit is 7
// and 3.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "console/main_dialog_template.h"
#include "fakes/fake_settings_store.h"
#include "main_window_rig.h"
#include "moon/utc_calendar.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

constexpr std::chrono::milliseconds kQuiet{1200};

// `near` moved up to 9 Hz so that `near` + `shift` ends in the digit `last`.
std::int64_t EndingIn(std::int64_t near, int shift, int last) {
  std::int64_t hz = near;
  while (((hz + shift) % 10 + 10) % 10 != last)
    ++hz;
  return hz;
}

TEST(SplitLandsOnTheHertzWithoutFine, SplitRxAndResyncRxStepOutTheDroppedDigit) {
  const MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  FakeSettingsStore defaults;  // the settings the window will read
  defaults.key_exists = true;
  const int w = WholeShift(defaults, moon_time);
  k3sim::Options options;
  options.initial.fine = false;
  options.initial.vfo_a_hz = EndingIn(1'296'050'000, w, 7);
  options.initial.vfo_b_hz = EndingIn(1'296'047'000, w, 3);
  MainWindowRig rig(options);
  ASSERT_TRUE(rig.sim.Start());
  rig.moon_clock = &moon_time;
  const auto k3 = [&] { return rig.sim.Snapshot(); };

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kCw); })) << "the link comes up";
    Click(window, main_dialog::kCw);  // CW: the split buttons come with a mode
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    const std::int64_t split_target = k3().vfo_a_hz + w;
    Click(window, main_dialog::kSplitRx);  // Split RX
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    EXPECT_EQ(k3().vfo_a_hz, split_target);
    EXPECT_TRUE(k3().split);

    // The split command's A>B tap copied VFO A to VFO B: Resync RX works from VFO B as the
    // K3 holds it now, whose dropped digit is 7.
    const std::int64_t vfo_b_now = k3().vfo_b_hz;
    EXPECT_EQ(vfo_b_now, split_target - w);
    Click(window, main_dialog::kResyncRx);  // Resync RX
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    EXPECT_EQ(k3().vfo_a_hz, vfo_b_now + w);
    EXPECT_FALSE(k3().fine) << "FINE is the operator's";
    EXPECT_EQ(k3().unknown, 0);
  });
}

TEST(SplitLandsOnTheHertzWithoutFine, SplitTxStepsOutTheDroppedDigitOfVfoB) {
  const MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  FakeSettingsStore defaults;
  defaults.key_exists = true;
  const int w = WholeShift(defaults, moon_time);
  k3sim::Options options;
  options.initial.fine = false;
  options.initial.vfo_a_hz = EndingIn(1'296'050'000, -w, 7);
  MainWindowRig rig(options);
  ASSERT_TRUE(rig.sim.Start());
  rig.moon_clock = &moon_time;
  const auto k3 = [&] { return rig.sim.Snapshot(); };

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kCw); })) << "the link comes up";
    Click(window, main_dialog::kCw);  // CW
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    const std::int64_t vfo_a = k3().vfo_a_hz;
    Click(window, main_dialog::kSplitTx);  // Split TX
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    EXPECT_EQ(k3().vfo_b_hz, vfo_a - w);
    EXPECT_EQ(k3().vfo_a_hz, vfo_a);
    EXPECT_TRUE(k3().split);
    EXPECT_EQ(k3().unknown, 0);
  });
}

}  // namespace
}  // namespace orvalin::testing
