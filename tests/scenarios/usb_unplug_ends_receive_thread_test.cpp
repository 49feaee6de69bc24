// The K3's cable is pulled while the program runs: the receive thread ends by itself
// instead of spinning on the dead device, later commands fail quietly, and shutdown
// still goes through.
#include <thread>

#include "k3_link_rig.h"

namespace orvalin::testing {
namespace {

TEST(UsbUnplug, ReceiveThreadEndsAndWritesFailQuietly) {
  K3LinkRig rig;
  ASSERT_TRUE(rig.Start());
  SendCat(rig.port, "KS;");
  ASSERT_TRUE(rig.HandleResponses(1));

  rig.sim.Unplug();
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (rig.receiver.Running() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(rig.receiver.Running());  // ended without Stop()
  const long reads = rig.port.reads.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(rig.port.reads.load(), reads);  // no more reads: nothing spins

  EXPECT_FALSE(rig.port.IsOpen());
  EXPECT_FALSE(rig.port.Write("KS;", std::chrono::seconds(5)));
  SendCat(rig.port, "MD;FA;");  // carries on without a word
  rig.ui.RunPending();
  EXPECT_EQ(rig.handled, 1);

  rig.receiver.Stop();
  rig.port.Close();
  EXPECT_FALSE(rig.port.closed_during_read.load());
}

}  // namespace
}  // namespace orvalin::testing
