// Shutdown in the middle of traffic: Stop() wakes and joins the receive thread, so the
// port is closed only when no read is running and none can start.
#include "k3_link_rig.h"

namespace orvalin::testing {
namespace {

TEST(ShutdownJoinsReceiverBeforeClose, NoReadRunsAtOrAfterClose) {
  for (int round = 0; round < 20; ++round) {
    k3sim::Options options;
    options.chunk_bytes = 2;
    options.chunk_gap = std::chrono::milliseconds(0);
    K3LinkRig rig(options);
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 5; ++i)
      SendCat(rig.port, "KS;MD;FA;FB;");
    if (round % 2 == 1) {
      ASSERT_TRUE(rig.HandleResponses(1));  // stop with replies still coming
    }

    rig.receiver.Stop();
    EXPECT_FALSE(rig.receiver.Running());
    rig.port.Close();
    rig.ui.RunPending();  // chunks posted before the stop are still whole
    EXPECT_EQ(rig.port.reads_running.load(), 0);
    EXPECT_FALSE(rig.port.closed_during_read.load());
    EXPECT_FALSE(rig.port.read_after_close.load());
  }
}

}  // namespace
}  // namespace orvalin::testing
