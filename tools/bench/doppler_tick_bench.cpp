// One Doppler tick with fake platform parts (goal: under 10 us): the Moon computation,
// the display text and a Doppler Sync run of a few steps.
#include <benchmark/benchmark.h>

#include "bench_aids.h"
#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "tracking/doppler_tick.h"
#include "moon/utc_calendar.h"

namespace {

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
  orvalin::bench::NullPort port;
  orvalin::testing::FakeAstronomyWorker worker;
  orvalin::DopplerTracker tracker(doppler, link, settings, doppler_sync_on, clock, loop, view, port,
                                  worker);
  tracker.OnTimer();
  doppler.DopplerOwed = 0;  // steady state: only the drift of each half second

  for (auto _ : state) {
    clock.AdvanceMs(500);
    tracker.OnTimer();
  }
}
BENCHMARK(BM_DopplerTick);

}  // namespace
