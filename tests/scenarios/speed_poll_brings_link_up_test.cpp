// The link comes up: the tick's "KS;" reaches the K3, its answer shows the speed, ends
// the polling and makes the mode buttons usable.
#include "k3_link_rig.h"

namespace orvalin::testing {
namespace {

namespace md = main_dialog;

TEST(SpeedPollBringsLinkUp, AnswerShowsSpeedAndEnablesModeButtons) {
  k3sim::Options options;
  options.initial.cw_speed = 27;
  K3LinkRig rig(options);
  ASSERT_TRUE(rig.Start());
  for (int id : {md::kCw, md::kSsb, md::kWsjt})
    rig.controls.Enable(id, false);
  rig.state.SpeedPolling.OnPortOpened();

  SendCat(rig.port, "KS;");
  ASSERT_TRUE(rig.HandleResponses(1));

  EXPECT_EQ(rig.controls.GetText(md::kSpeedDisplay), "027");
  EXPECT_EQ(rig.controls.GetSliderPos(md::kSpeedSlider), 27);
  EXPECT_EQ(rig.state.CwSpeed, 27);
  EXPECT_FALSE(rig.state.SpeedPolling.Pending());
  for (int id : {md::kCw, md::kSsb, md::kWsjt})
    EXPECT_TRUE(rig.controls.IsEnabled(id));
}

}  // namespace
}  // namespace orvalin::testing
