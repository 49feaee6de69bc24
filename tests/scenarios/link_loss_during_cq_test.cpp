// The K3's link goes while CQ SSB keys it, and a radio still transmitting comes back behind
// the same Com1 link. Nothing waits for the operator: the program opens the link again by
// itself and the radio gets "RX;" within 5 s of its return, with no box to click; the lamp
// says what is owed meanwhile, and nothing keys the radio afterwards.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <optional>
#include <string>

#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

constexpr int kTransmitLamp = main_dialog::kTransmitLamp;

TEST(LinkLossDuringCq, TheRadioBehindTheReturningLinkGetsReceiveWithNoClick) {
  MainWindowRig rig;
  // A minute of recording: still playing when the link goes.
  rig.files.files["CQ.wav"] = {PcmWav({}, Pattern(8000 * 2 * 60, 5))};
  ASSERT_TRUE(rig.sim.Start());
  const std::string link = (rig.folder.path() / "Com1").string();
  std::optional<k3sim::K3Simulator> returned;

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); }))
        << "the link comes up";
    Click(window, main_dialog::kSsb);  // SSB
    ASSERT_TRUE(WaitFor([&] { return rig.sim.Snapshot().menu_values[53] == -2; }));
    Click(window, main_dialog::kCqSsb);  // CQ SSB
    ASSERT_TRUE(WaitFor([&] { return rig.sim.Snapshot().transmitting; }));
    EXPECT_EQ(window.GetText(kTransmitLamp), "CQ SSB");

    rig.sim.Unplug();
    ASSERT_TRUE(WaitFor([&] {
      return window.GetText(kTransmitLamp).starts_with("CQ SSB cut off");
    })) << window.GetText(kTransmitLamp);
    EXPECT_TRUE(window.IsEnabled(main_dialog::kStop)) << "Stop, while the K3 may transmit";

    k3sim::Options options;
    options.initial.transmitting = true;  // it never heard the stop
    options.link_path = link;
    returned.emplace(std::move(options));
    ASSERT_TRUE(returned->Ok()) << returned->Error();
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(returned->Start());
    ASSERT_TRUE(WaitFor([&] { return !returned->Snapshot().transmitting; }));
    EXPECT_LT(back.elapsed(), 5000) << "receive within 5 s of the return";
    EXPECT_TRUE(rig.messages.shown.empty()) << "no box to click";
    EXPECT_EQ(window.GetText(kTransmitLamp), "off");
    ServeFor(std::chrono::milliseconds(1500));
    EXPECT_FALSE(returned->Snapshot().transmitting) << "nothing keys it again";
  });
}

}  // namespace
}  // namespace orvalin::testing
