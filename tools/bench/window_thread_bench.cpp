// What the window's thread spends on the Moon, and what it hands to the astronomy worker:
//   - the worst tick: DX mode with the precise Moon for the worst pair (AE45 with the built-in
//     station, no mutual window in two days), every tick with a new DX station so that each
//     hands a fresh search to the real worker thread (goal: at most 2 ms, with the maximum
//     reported beside the mean);
//   - the pass chart over 7 days, precise and analytic, at the window's step and by the
//     minute, as the worker computes it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_aids.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "moon/astronomy_thread.h"
#include "moon/pass_chart.h"
#include "moon/utc_calendar.h"
#include "platform/posix/mapped_file_posix.h"
#include "tracking/doppler_tick.h"

namespace {

void BM_WorstTickOnTheWindowThread(benchmark::State& state) {
  orvalin::posix::FileMapperPosix mapper;
  orvalin::DopplerState doppler;
  orvalin::LinkState link;
  orvalin::Settings settings;  // the built-in station
  settings.Frequency = 10368000000.0;
  settings.PreciseEphemeris = 1;
  settings.DopplerMode = static_cast<int>(orvalin::DopplerMode::kDx);
  const bool doppler_sync_on = true;
  orvalin::testing::FakeClock clock;
  clock.now = {orvalin::SecondsFromUtc({2026, 12, 14, 12, 0, 0}), 0};
  orvalin::testing::FakeEventLoop loop;
  orvalin::testing::FakeDopplerView view;
  orvalin::bench::NullPort port;
  orvalin::AstronomyThread worker;
  orvalin::DopplerTracker tracker(doppler, link, settings, doppler_sync_on, clock, loop, view, port,
                                  worker);
  if (tracker.OpenPrecise(mapper, "", 0.0) != orvalin::PreciseStatus::kReady) {
    state.SkipWithError("no usable ephemeris file at /usr/share/wsjtx/JPLEPH");
    return;
  }
  // Two squares of the same far corner: each tick's new DX station starts a search.
  const char* const kFar[] = {"AE45", "AE46"};
  int which = 0;
  std::vector<double> ticks;
  for (auto _ : state) {
    settings.DxGrid = kFar[which ^= 1];
    clock.AdvanceMs(500);
    const auto start = std::chrono::steady_clock::now();
    tracker.OnTimer();
    ticks.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    state.PauseTiming();
    loop.RunPending();  // the answers, as the window would run them between ticks
    state.ResumeTiming();
  }
  state.counters["max_us"] = ticks.empty() ? 0.0 : *std::max_element(ticks.begin(), ticks.end());
  state.counters["p99_us"] = orvalin::bench::Percentile(ticks, 0.99);
}
BENCHMARK(BM_WorstTickOnTheWindowThread)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Argument: 1 precise, 0 analytic; second: the step in seconds.
void BM_PassChartSevenDays(benchmark::State& state) {
  orvalin::posix::FileMapperPosix mapper;
  orvalin::AstronomyModels models;
  models.OpenPrecise(mapper, "", 300.0);
  orvalin::PassChartRequest request;
  request.from = orvalin::SecondsFromUtc({2026, 12, 14, 12, 0, 0});
  request.span_seconds = 7 * 86400;
  request.step_seconds = state.range(1);
  request.me = orvalin::StationPlace{45.4625, 8.0, 300.0};
  request.dx = orvalin::LocatorCentre("FN20");
  request.frequency_hz = 10368e6;
  request.mode = orvalin::DopplerMode::kDx;
  bool precise = false;
  orvalin::MoonModel& model = models.For(request.from, state.range(0) != 0, precise);
  if (precise != (state.range(0) != 0)) {
    state.SkipWithError("no usable ephemeris file at /usr/share/wsjtx/JPLEPH");
    return;
  }
  for (auto _ : state) {
    orvalin::PassChart chart = orvalin::ComputePassChart(model, request);
    benchmark::DoNotOptimize(chart.samples.data());
  }
}
// The window's step for 7 days (420 s), and by the minute.
BENCHMARK(BM_PassChartSevenDays)
    ->Args({1, 420})
    ->Args({1, 60})
    ->Args({0, 420})
    ->Args({0, 60})
    ->Unit(benchmark::kMillisecond);

}  // namespace
