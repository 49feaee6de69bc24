// Repeat CQ on a fake clock and event loop: calls only at the starts of the station's own
// periods, the end of each own period asked for, Stop ending it.
#include "console/repeat_cq.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "fakes/fake_ui_time.h"

namespace orvalin {
namespace {

using std::chrono::milliseconds;

struct RepeatBench {
  std::int64_t NowMs() const { return time.Now().seconds * 1000 + time.Now().milliseconds; }

  testing::FakeUiTime time;  // 02:40:00 UTC: a period start for all three lengths
  Settings settings;
  std::vector<std::int64_t> calls, ends;  // ms since 1970
  RepeatCq repeat{time.loop, time.clock, settings, [this] { ends.push_back(NowMs()); }};
};

constexpr std::int64_t kStartMs = testing::FakeUiTime::kStart.seconds * 1000;

TEST(RepeatCq, CallsAtEachOwnPeriodStartAndEndsEachOwnPeriod) {
  struct Case {
    const char* name;
    std::int32_t seconds;
    bool second;
    std::int64_t first_call;  // ms after 02:40:00.000 + 10 s, when the button is pressed
  };
  const Case cases[] = {
      // 02:40:00 is period 1600 of 1 min (first), 800 of 2 min (first), 640 of 2.5 min (first).
      {"1 min, first", 60, false, 120000},
      {"1 min, second", 60, true, 60000},
      {"2 min, second", 120, true, 120000},
      {"2.5 min, first", 150, false, 300000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepeatBench b;
    b.settings.CqPeriodSeconds = c.seconds;
    b.settings.CqSecondPeriod = c.second ? 1 : 0;
    b.time.Pass(milliseconds(10000));
    b.repeat.Start([&b] { b.calls.push_back(b.NowMs()); });
    EXPECT_TRUE(b.repeat.Active());
    EXPECT_EQ(b.repeat.NextCallMs(), kStartMs + c.first_call);
    b.time.Pass(milliseconds(10 * 150000));
    const std::int64_t length = std::int64_t{c.seconds} * 1000;
    ASSERT_GE(b.calls.size(), 3u);
    for (std::size_t i = 0; i < b.calls.size(); ++i) {
      EXPECT_EQ(b.calls[i], kStartMs + c.first_call + static_cast<std::int64_t>(i) * 2 * length)
          << "call " << i;
      ASSERT_LT(i, b.ends.size() + 1);
      if (i < b.ends.size()) {
        EXPECT_EQ(b.ends[i], b.calls[i] + length) << "end " << i;
      }
    }
  }
}

TEST(RepeatCq, StopEndsTheCallsAndStartReplacesTheCall) {
  RepeatBench b;
  int first = 0, second = 0;
  b.time.Pass(milliseconds(1));
  b.repeat.Start([&] { ++first; });
  b.time.Pass(milliseconds(1));
  EXPECT_EQ(first, 0) << "02:40:00.001 is inside the own period: the next one is awaited";
  b.repeat.Start([&] { ++second; });
  b.time.Pass(milliseconds(120000));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  b.repeat.Stop();
  EXPECT_FALSE(b.repeat.Active());
  EXPECT_EQ(b.time.loop.RunningTimers(), 0u);
  b.time.Pass(milliseconds(600000));
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(b.ends.empty()) << "stopped before its period ended";
}

// A call that stops the repeats (a CQ that could not start) is the last.
TEST(RepeatCq, ACallMayStopTheRepeats) {
  RepeatBench b;
  int calls = 0;
  b.time.Pass(milliseconds(1));
  b.repeat.Start([&] {
    ++calls;
    b.repeat.Stop();
  });
  b.time.Pass(milliseconds(600000));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(b.repeat.Active());
  EXPECT_TRUE(b.ends.empty());
}

}  // namespace
}  // namespace orvalin
