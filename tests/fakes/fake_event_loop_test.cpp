// The fake loop's timers behave as the real loops' do, so that the parts' tests mean what
// they say; and the parts' timers, on one loop, each run their own part alone.
#include "fakes/fake_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_ui_time.h"
#include "tracking/doppler_tick.h"
#include "radio/cat_pacer.h"
#include "radio/k3_commands.h"

namespace orvalin::testing {
namespace {

using std::chrono::milliseconds;

TEST(FakeEventLoopTimers, EachFiresItsOwnCallbackInTimeOrderUntilStopped) {
  FakeEventLoop loop;
  std::vector<std::string> fired;
  const auto slow = loop.CreateTimer([&] { fired.push_back("slow"); });
  const auto fast = loop.CreateTimer([&] { fired.push_back("fast"); });
  EXPECT_FALSE(slow->Running());
  slow->Start(milliseconds(30));
  fast->Start(milliseconds(20));
  loop.Advance(milliseconds(60));
  // At 60 both are due: the one created first goes first.
  EXPECT_EQ(fired, (std::vector<std::string>{"fast", "slow", "fast", "slow", "fast"}));
  fast->Stop();
  EXPECT_FALSE(fast->Running());
  EXPECT_EQ(loop.RunningTimers(), 1u);
  fired.clear();
  loop.Advance(milliseconds(30));
  EXPECT_EQ(fired, (std::vector<std::string>{"slow"}));
}

TEST(FakeEventLoopTimers, ACallbackMayRestartStopOrDestroyItsOwnTimer) {
  FakeEventLoop loop;
  std::vector<long> at;
  std::unique_ptr<Timer> one_shot;
  one_shot = loop.CreateTimer([&] {
    at.push_back(loop.Now().count());
    one_shot->Stop();
  });
  std::unique_ptr<Timer> restarted;
  restarted = loop.CreateTimer([&] {
    at.push_back(loop.Now().count());
    restarted->Start(milliseconds(100));  // counts from now, as the tick's re-arm does
  });
  std::unique_ptr<Timer> destroyed;
  destroyed = loop.CreateTimer([&] {
    at.push_back(loop.Now().count());
    destroyed.reset();
  });
  one_shot->Start(milliseconds(10));
  restarted->Start(milliseconds(50));
  destroyed->Start(milliseconds(70));
  loop.Advance(milliseconds(300));
  EXPECT_EQ(at, (std::vector<long>{10, 50, 70, 150, 250}));
  EXPECT_EQ(loop.RunningTimers(), 1u);
}

TEST(FakeEventLoopTimers, ADestroyedTimerNeverFires) {
  FakeEventLoop loop;
  int fired = 0;
  auto timer = loop.CreateTimer([&] { ++fired; });
  timer->Start(milliseconds(5));
  timer.reset();
  loop.Advance(milliseconds(50));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(loop.RunningTimers(), 0u);
}

// The pacer's gap ends on its own timer and the tick keeps its own 500 ms: the gap's end
// neither ticks early nor is taken by the tick.
TEST(PartTimers, ThePacersGapAndTheTickRunTheirOwnPartsAlone) {
  FakeUiTime time;
  FakeSerialPort port;
  port.Open("fake", 38400);
  LinkState link;
  link.SpeedPolling.OnPortOpened();  // every tick polls the speed: "KS;" counts the ticks
  DopplerState state;
  Settings settings;
  const bool sync_on = false;
  FakeDopplerView view;
  FakeAstronomyWorker worker;
  CatPacer pacer(port, time.loop, link);
  DopplerTracker tracker(state, link, settings, sync_on, time.clock, time.loop, view, port,
                         worker);
  tracker.Start();
  ASSERT_TRUE(pacer.Send("SWT11;MD3;"));
  EXPECT_EQ(port.Written(), "SWT11;");
  time.Pass(k3::kSwitchGap);
  EXPECT_EQ(port.Written(), "SWT11;MD3;") << "the gap's end wrote what waited";
  EXPECT_TRUE(pacer.Idle());
  time.Pass(milliseconds(500) - k3::kSwitchGap);
  EXPECT_EQ(port.Written(), "SWT11;MD3;KS;") << "one tick, at 500 ms";
}

}  // namespace
}  // namespace orvalin::testing
