// The precise Moon (DE file, IAU 2006/2000A orientation) as the 500 ms tick would call it
// (goal: under 5 us per Compute), a call that has to renew the precession-nutation matrix,
// and opening the file with all its checks.
#include <benchmark/benchmark.h>

#include "moon/precise_moon.h"
#include "platform/posix/mapped_file_posix.h"

namespace {

bool OpenDefault(orvalin::PreciseMoonModel& moon, benchmark::State& state) {
  orvalin::posix::FileMapperPosix mapper;
  if (moon.Open(mapper, orvalin::kDefaultEphemerisFile) == orvalin::PreciseStatus::kReady) {
    return true;
  }
  state.SkipWithError("no usable ephemeris file at /usr/share/wsjtx/JPLEPH");
  return false;
}

// `step_hours` apart per call: half a second like the tick, or two minutes so that every
// call renews the matrix it keeps for a minute.
void RunCompute(benchmark::State& state, double step_hours) {
  orvalin::PreciseMoonModel moon;
  if (!OpenDefault(moon, state))
    return;
  moon.SetStationHeight(300.0);
  double ut_hours = 0.0;
  for (auto _ : state) {
    orvalin::MoonSighting sighting = moon.Compute(2026, 12, 14, ut_hours, 8.0, 45.4625);
    benchmark::DoNotOptimize(sighting);
    ut_hours += step_hours;
    if (ut_hours >= 24.0)
      ut_hours = 0.0;
  }
}

void BM_PreciseCompute(benchmark::State& state) {
  RunCompute(state, 0.5 / 3600.0);
}
BENCHMARK(BM_PreciseCompute);

void BM_PreciseComputeRenewingOrientation(benchmark::State& state) {
  RunCompute(state, 120.0 / 3600.0);
}
BENCHMARK(BM_PreciseComputeRenewingOrientation);

void BM_PreciseOpen(benchmark::State& state) {
  for (auto _ : state) {
    orvalin::PreciseMoonModel moon;
    if (!OpenDefault(moon, state))
      return;
  }
}
BENCHMARK(BM_PreciseOpen)->Unit(benchmark::kMillisecond);

}  // namespace
