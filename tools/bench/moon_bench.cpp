// CMoonEphemeris::Compute, as the 500 ms tick calls it (goal: well under 2 us).
#include <benchmark/benchmark.h>

#include "moon/moon_ephemeris.h"

namespace {

void BM_MoonCompute(benchmark::State& state) {
  orvalin::CMoonEphemeris moon;
  double ut_hours = 16.0;
  for (auto _ : state) {
    orvalin::MoonSighting sighting = moon.Compute(2026, 12, 14, ut_hours, 8.0, 45.4625);
    benchmark::DoNotOptimize(sighting);
    ut_hours += 1.0 / 7200.0;  // half a second on, like the tick
    if (ut_hours >= 24.0)
      ut_hours = 0.0;
  }
}
BENCHMARK(BM_MoonCompute);

}  // namespace
