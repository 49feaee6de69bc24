// The link comes up in the running program: "KS;" goes out with every tick until the K3
// answers; the answer shows the speed, moves the slider, ends the polling and makes CW,
// SSB and WSJT usable, and nothing else.
#include <gtest/gtest.h>
#include <QAbstractButton>

#include "console/main_dialog_template.h"
#include "main_window_rig.h"

namespace orvalin::testing {
namespace {

TEST(LinkComesUpInMainWindow, SpeedPollUntilAnsweredThenModeButtons) {
  k3sim::Options options;
  options.initial.cw_speed = 24;
  MainWindowRig rig(options);
  ASSERT_TRUE(rig.sim.Ok());

  rig.Run([&](qt::QtDialog& window) {
    EXPECT_EQ(window.GetTitle(), "Q7ZRV - Orvalin   23 cm");
    for (int id : {main_dialog::kCw, main_dialog::kSsb, main_dialog::kWsjt,
                   main_dialog::kCwMessage1, main_dialog::kSpeedSlider, main_dialog::kDopplerSync})
      EXPECT_FALSE(window.IsEnabled(id)) << id;

    // The K3 is silent until three polls have gone out, one per tick.
    ASSERT_TRUE(WaitFor([&] { return rig.port.speed_polls >= 3; }));
    EXPECT_GE(rig.ticking.ticks, 3);
    ASSERT_TRUE(rig.sim.Start());

    ASSERT_TRUE(WaitFor([&] { return window.GetText(main_dialog::kSpeedDisplay) == "024"; }));
    const int polls = rig.port.speed_polls;
    const int ticks = rig.ticking.ticks;
    EXPECT_EQ(window.GetSliderPos(main_dialog::kSpeedSlider), 24);
    for (int id : {main_dialog::kCw, main_dialog::kSsb, main_dialog::kWsjt})
      EXPECT_TRUE(window.IsEnabled(id)) << id;
    for (int id : {main_dialog::kCwMessage1, main_dialog::kStop, main_dialog::kCqSsb,
                   main_dialog::kSplitTx, main_dialog::kSpeedSlider, main_dialog::kDopplerSync})
      EXPECT_FALSE(window.IsEnabled(id)) << id;

    ASSERT_TRUE(WaitFor([&] { return rig.ticking.ticks >= ticks + 2; }));
    EXPECT_EQ(rig.port.speed_polls, polls) << "no poll once answered";
  });
  EXPECT_TRUE(rig.port.closed);
}

}  // namespace
}  // namespace orvalin::testing
