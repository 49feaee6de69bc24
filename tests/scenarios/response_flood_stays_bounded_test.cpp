// A line that floods the program with "VX1;" as fast as the pseudo-terminal takes it,
// first while the window is busy, then while it keeps up as best it can: the responses
// wait in the queue up to its bound and the rest are refused and counted, never more than
// one task waits in the window's loop, nothing is lost without being counted, and VOX is
// turned over once, for the one set-up that asked.
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "k3_link_rig.h"

namespace orvalin::testing {
namespace {

constexpr std::chrono::seconds kBusyWindow{1};
constexpr std::chrono::seconds kKeepingUp{1};

// Serves the window until `done`, looking every millisecond: some of what is waited for (a
// refused response, the K3's own state) posts nothing to the window.
bool ServeUntil(K3LinkRig& rig, const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up)
      return false;
    rig.ui.RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(ResponseFlood, QueueStaysWithinItsBoundAndVoxTurnsOverOnce) {
  k3sim::Options options;
  options.initial.vox = true;
  K3LinkRig rig(options);
  std::atomic<long> received{0};
  std::atomic<bool> end_received{false};
  rig.on_receive = [&](const CatChunk& chunk) {
    ++received;
    if (std::string_view(chunk.Data.data(), chunk.Count) == "END")
      end_received = true;
  };
  ASSERT_TRUE(rig.Start());
  AskForVox(rig.state, rig.pacer, rig.clock, 0);  // as SSB does: VOX off wanted

  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    std::string burst;
    for (int i = 0; i < 1024; ++i)
      burst += "VX1;";
    while (flooding.load())
      (void)rig.sim.Inject(burst);
    (void)rig.sim.Inject("END;");
  });

  std::this_thread::sleep_for(kBusyWindow);
  EXPECT_LE(rig.ui.Pending(), 1u);
  EXPECT_GT(rig.refused.load(), 0);

  std::size_t most_pending = 0;
  const auto stop_at = std::chrono::steady_clock::now() + kKeepingUp;
  while (std::chrono::steady_clock::now() < stop_at) {
    most_pending = std::max(most_pending, rig.ui.Pending());
    rig.ui.RunPending();
  }
  flooding = false;
  flood.join();
  ASSERT_TRUE(ServeUntil(rig, [&] {
    return end_received.load() && rig.handled + rig.refused.load() == received.load();
  }));

  EXPECT_LE(most_pending, 1u);
  EXPECT_EQ(rig.responses.MostHeld(), rig.responses.Capacity());
  EXPECT_EQ(static_cast<long>(rig.responses.Dropped()), rig.refused.load());
  EXPECT_GT(rig.handled, static_cast<int>(rig.responses.Capacity()));
  ASSERT_TRUE(ServeUntil(rig, [&] { return !rig.sim.Snapshot().vox; }));
  const k3sim::K3State k3 = rig.sim.Snapshot();
  EXPECT_EQ(std::count(k3.switches.begin(), k3.switches.end(), "SWH09"), 1);
  RecordProperty("received", std::to_string(received.load()));
  RecordProperty("refused", std::to_string(rig.refused.load()));
}

}  // namespace
}  // namespace orvalin::testing
