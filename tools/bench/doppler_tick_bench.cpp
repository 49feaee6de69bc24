// One Doppler tick with fake platform parts (goal: under 10 us): the Moon computation,
// the display text and a Doppler Sync run of a few steps.
#include <benchmark/benchmark.h>

#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "moon/doppler_tick.h"
#include "moon/utc_calendar.h"

namespace {

// Keeps nothing, so the figure is the tick's own cost and memory stays flat.
class NullPort : public orvalin::testing::FakeSerialPort {
 public:
  bool Write(std::string_view bytes, std::chrono::milliseconds) override {
    benchmark::DoNotOptimize(bytes.data());
    return true;
  }
};

void BM_DopplerTick(benchmark::State& state) {
  orvalin::DopplerState doppler;
  orvalin::LinkState link;
  orvalin::Settings settings;
  settings.Frequency = 10368000000.0;
  settings.Latitudine = 45.4625;
  settings.Longitudine = 8.0;
  const bool doppler_sync_on = true;
  orvalin::testing::FakeClock clock;
  clock.now = {orvalin::SecondsFromUtc({2026, 12, 14, 12, 0, 0}), 0};
  orvalin::testing::FakeEventLoop loop;
  orvalin::testing::FakeDopplerView view;
  NullPort port;
  orvalin::DopplerTracker tracker(doppler, link, settings, doppler_sync_on, clock, loop, view,
                                  port);
  tracker.OnTimer();
  doppler.DopplerOwed = 0;  // steady state: only the drift of each half second

  for (auto _ : state) {
    clock.AdvanceMs(500);
    tracker.OnTimer();
  }
}
BENCHMARK(BM_DopplerTick);

}  // namespace
