// Doppler Sync between ticks, on the fake event loop with the clock moving with it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <vector>

#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "moon/precise_moon.h"
#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"
#include "net_steps.h"
#include "platform/posix/mapped_file_posix.h"
#include "tracking/doppler_tick.h"

namespace orvalin {
namespace {

using testing::FakeAstronomyWorker;
using testing::FakeClock;
using testing::FakeDopplerView;
using testing::FakeEventLoop;
using testing::FakeSerialPort;

constexpr double kLatitude = 45.4625;
constexpr double kLongitude = 8.0;
constexpr double kHeight = 300.0;

// Keeps the VFO A's net steps and when each write went out.
class SteppedPort : public FakeSerialPort {
 public:
  explicit SteppedPort(const FakeEventLoop& loop) : loop_(loop) {}
  bool Write(std::string_view bytes, std::chrono::milliseconds) override {
    net += testing::NetSteps(bytes);
    written_at.push_back(loop_.Now());
    return true;
  }
  long net = 0;
  std::vector<std::chrono::milliseconds> written_at;

 private:
  const FakeEventLoop& loop_;
};

// Through the hour about the Moon's meridian passage, where the shift changes fastest, the
// receive VFO sampled every 10 ms stays within `tolerance` of the precise Moon's own-echo
// shift, and the writes keep to kMostStepsPerSecond a second (two ticks' writes aside).
TEST(DopplerSyncStepsTest, TheVfoFollowsTheShiftBetweenTicks) {
  if (!std::filesystem::exists(kDefaultEphemerisFile))
    GTEST_SKIP() << kDefaultEphemerisFile << " not installed";
  const std::int64_t from = SecondsFromUtc({2026, 12, 14, 15, 30, 0});
  constexpr int kSamples = 360000;  // an hour of 10 ms
  posix::FileMapperPosix mapper;

  // The exact range rate at each sample, computed apart from the tracker.
  std::vector<double> range_rate(kSamples + 1);
  PreciseMoonModel apart;
  ASSERT_EQ(apart.Open(mapper, kDefaultEphemerisFile), PreciseStatus::kReady);
  apart.SetStationHeight(kHeight);
  for (int i = 0; i <= kSamples; ++i) {
    const UtcFields utc = BreakDownUtc(from + i / 100);
    range_rate[i] = apart
                        .Compute(utc.year, utc.month, utc.day,
                                 UtHours(utc) + (i % 100) * 10 / 3.6e6, kLongitude, kLatitude)
                        .range_rate;
  }

  struct Case {
    double frequency;
    double tolerance;  // hertz
    long least_steps;  // over the hour
  };
  const Case cases[] = {
      {10368e6, 0.6, 5000},
      {47088e6, 0.6, 20000},
      // Over kMostStepsPerSecond hertz a second (35 Hz/s here): steps of two hertz, no more
      // often, so the VFO may lag by the 50 ms between them too.
      {241e9, 0.52 + 35 * 0.05, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    DopplerState state;
    LinkState link;
    Settings settings;
    settings.Frequency = c.frequency;
    settings.Latitudine = kLatitude;
    settings.Longitudine = kLongitude;
    bool doppler_sync_on = false;
    FakeClock clock;
    FakeEventLoop loop;
    const auto follow_loop = [&] {
      const std::int64_t ms = loop.Now().count();
      clock.now = UtcNow{from + ms / 1000, static_cast<int>(ms % 1000)};
    };
    loop.BeforeEachExpiry(follow_loop);
    FakeDopplerView view;
    SteppedPort port(loop);
    FakeAstronomyWorker worker;
    DopplerTracker tracker(state, link, settings, doppler_sync_on, clock, loop, view, port, worker);
    ASSERT_EQ(tracker.OpenPrecise(mapper, "", kHeight), PreciseStatus::kReady);
    follow_loop();
    tracker.OnTimer();  // Doppler Sync counts from this shift, at the first sample
    tracker.Start();
    const double start = TwoWayDopplerHz(range_rate[0], c.frequency);
    ASSERT_NEAR(state.CurrentDoppler, start, 1e-3);
    doppler_sync_on = true;

    double worst = 0.0;
    // Sync's first tick comes 500 ms after the box: the VFO is followed from then on.
    for (int i = 1; i <= kSamples; ++i) {
      loop.Advance(std::chrono::milliseconds(10));
      const double shift = TwoWayDopplerHz(range_rate[i], c.frequency) - start;
      if (i >= 50)
        worst = std::fmax(worst, std::fabs(port.net - shift));
    }
    EXPECT_LE(worst, c.tolerance);
    EXPECT_GT(std::labs(port.net), c.least_steps);

    std::deque<std::chrono::milliseconds> last_second;
    std::size_t most = 0;
    for (const auto at : port.written_at) {
      last_second.push_back(at);
      while (at - last_second.front() >= std::chrono::seconds(1))
        last_second.pop_front();
      most = std::max(most, last_second.size());
    }
    EXPECT_LE(most, static_cast<std::size_t>(kMostStepsPerSecond + 2));
  }
}

}  // namespace
}  // namespace orvalin
