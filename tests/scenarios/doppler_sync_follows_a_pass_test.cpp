// Doppler Sync over a whole Moon pass at 10368 MHz, tick by tick on a fake clock, against
// the simulated K3 on a pseudo-terminal: after every tick the receive VFO stands on the
// change of the applied shift since Sync went on, less the carried fraction (so within a
// hertz of it, and within two of the current shift's change: the step threshold adds its
// hertz), and at the set the hertz sent and the hertz the K3 moved are the same number.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>

#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/watched_serial_port.h"
#include "k3sim/k3_simulator.h"
#include "tracking/doppler_state.h"
#include "tracking/doppler_tick.h"
#include "moon/moon_ephemeris.h"
#include "moon/utc_calendar.h"
#include "platform/posix/serial_port_posix.h"
#include "radio/cat_dispatcher.h"
#include "settings/settings.h"

namespace orvalin::testing {
namespace {

constexpr double kLatitude = 45.4625;
constexpr double kLongitude = 8.0;
constexpr double kFrequency = 10368000000.0;  // the 3 cm band
constexpr std::int64_t kStartVfo = 10368100000;
// Generous: sanitizers on a loaded two-core machine.
constexpr auto kPatience = std::chrono::seconds(20);

// The port as the tracker uses it, counting the steps written.
class StepCountingPort : public WatchedSerialPort {
 public:
  using WatchedSerialPort::WatchedSerialPort;
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      ++commands;
      net_steps += bytes.substr(at, 4) == "UP0;" ? 1 : -1;
    }
    return WatchedSerialPort::Write(bytes, deadline);
  }
  std::int64_t commands = 0;
  std::int64_t net_steps = 0;
};

double ElevationAt(std::int64_t seconds) {
  CMoonEphemeris moon;
  const UtcFields utc = BreakDownUtc(seconds);
  return moon.Compute(utc.year, utc.month, utc.day, UtHours(utc), kLongitude, kLatitude).elevation;
}

// The next minute, from `from` on, at which the Moon is above (or below) the horizon.
std::int64_t NextMinuteWhere(std::int64_t from, bool above) {
  std::int64_t t = from;
  while ((ElevationAt(t) > 0.0) != above)
    t += 60;
  return t;
}

// Waits until the simulator has handled `commands` commands; its state then.
bool WaitHandled(const k3sim::K3Simulator& sim, std::int64_t commands, k3sim::K3State& state) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    state = sim.Snapshot();
    if (state.commands >= commands)
      return state.commands == commands;
    if (std::chrono::steady_clock::now() > give_up)
      return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

TEST(DopplerSyncFollowsAPass, ReceiveVfoTracksTheShiftToTheHertz) {
  k3sim::Options options;
  options.initial.vfo_a_hz = kStartVfo;
  k3sim::K3Simulator sim(options);
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix real_port;
  StepCountingPort port(real_port);
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));

  // The first moonrise after 10 December 2016, 00:00 UTC, and the set that follows.
  const std::int64_t day = SecondsFromUtc({2016, 12, 10, 0, 0, 0});
  const std::int64_t rise = NextMinuteWhere(NextMinuteWhere(day, false), true);
  const std::int64_t set = NextMinuteWhere(rise, false);
  ASSERT_GT(set - rise, 4 * 3600) << "several hours of pass";

  Settings settings;
  settings.Frequency = kFrequency;
  settings.Latitudine = kLatitude;
  settings.Longitudine = kLongitude;
  bool doppler_sync_on = false;
  DopplerState doppler;
  LinkState link;
  FakeClock clock;
  clock.now = {rise, 0};
  FakeEventLoop loop;
  FakeDopplerView view;
  testing::FakeAstronomyWorker worker;
  DopplerTracker tracker(doppler, link, settings, doppler_sync_on, clock, loop, view, port, worker);
  tracker.Start();

  const auto tick = [&] {
    clock.AdvanceMs(kDopplerTickPeriod.count());
    loop.Advance(kDopplerTickPeriod);
  };
  tick();  // Sync off: nothing sent, the shift is taken as applied
  EXPECT_EQ(port.commands, 0);
  const double shift_at_on = doppler.CurrentDoppler;
  doppler_sync_on = true;

  k3sim::K3State k3;
  std::int64_t ticks = 0;
  double largest_change = 0.0;
  double largest_lag = 0.0;  // the K3's offset from the shift change, Hz
  while (clock.now.seconds < set) {
    tick();
    ++ticks;
    ASSERT_TRUE(WaitHandled(sim, port.commands, k3)) << "tick " << ticks;
    const double change = doppler.CurrentDoppler - shift_at_on;
    const auto moved = static_cast<double>(k3.vfo_a_hz - kStartVfo);
    largest_change = std::max(largest_change, std::fabs(change));
    largest_lag = std::max(largest_lag, std::fabs(moved - change));
    // The K3 stands where the applied shift says, but for the fraction carried; the
    // applied shift trails the current one by less than the 1 Hz step threshold.
    ASSERT_LT(std::fabs(moved - ((doppler.AppliedDoppler - shift_at_on) - doppler.DopplerCarry)),
              1e-6)
        << "tick " << ticks;
    ASSERT_LT(std::fabs(doppler.DopplerCarry), 1.0) << "tick " << ticks;
    ASSERT_LT(std::fabs(doppler.CurrentDoppler - doppler.AppliedDoppler), 1.0) << "tick " << ticks;
    ASSERT_LT(std::fabs(moved - change), 2.0)
        << "tick " << ticks << ", shift change " << change << " Hz, K3 moved " << moved;
  }
  std::printf("%lld ticks, shift change up to %.0f Hz, K3 off the change by up to %.3f Hz\n",
              static_cast<long long>(ticks), largest_change, largest_lag);

  EXPECT_GT(largest_change, 10000.0) << "a pass at 3 cm moves the echo by kilohertz";
  EXPECT_EQ(doppler.DopplerOwed, 0);
  EXPECT_EQ(k3.vfo_a_hz - kStartVfo, port.net_steps);
  // The carry is what is owed beyond the whole hertz sent; the rest is rounding.
  EXPECT_EQ(port.net_steps,
            std::llround((doppler.AppliedDoppler - shift_at_on) - doppler.DopplerCarry));
  EXPECT_EQ(k3.unknown, 0);
  port.Close();
}

}  // namespace
}  // namespace orvalin::testing
