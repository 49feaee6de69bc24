#include "moon/analytic_moon_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "moon/precise_moon.h"
#include "platform/posix/mapped_file_posix.h"

namespace orvalin {
namespace {

struct Outputs {
  double v[10];
};

Outputs ComputeAll(MoonModel& m, int day, double hours) {
  Outputs o{};
  m.Compute(2026, 12, day, hours, 8.0, 45.4625, o.v[0], o.v[1], o.v[2], o.v[3], o.v[4], o.v[5],
            o.v[6], o.v[7], o.v[8], o.v[9]);
  return o;
}

TEST(AnalyticMoonModelTest, ForwardsToTheEphemeris) {
  CMoonEphemeris direct, behind;
  AnalyticMoonModel model(behind);
  Outputs expected{};
  direct.Compute(2026, 12, 14, 16.0, 8.0, 45.4625, expected.v[0], expected.v[1], expected.v[2],
                 expected.v[3], expected.v[4], expected.v[5], expected.v[6], expected.v[7],
                 expected.v[8], expected.v[9]);
  const Outputs got = ComputeAll(model, 14, 16.0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got.v[i], expected.v[i]) << i;
  EXPECT_EQ(model.Range(), direct.TopoRange);
}

// Two unrelated computations of the same Moon: over a month they must stay within the
// analytic theory's known error (about 1.2 m/s of range rate, a few tenths of a degree).
TEST(AnalyticMoonModelTest, AgreesWithThePreciseEphemerisWithinItsError) {
  if (!std::filesystem::exists(kDefaultEphemerisFile)) GTEST_SKIP();
  PosixFileMapper mapper;
  CPreciseMoonEphemeris precise;
  ASSERT_EQ(precise.Open(mapper, kDefaultEphemerisFile), PreciseStatus::kReady);
  CMoonEphemeris ephemeris;
  AnalyticMoonModel analytic(ephemeris);
  for (int day = 1; day <= 31; ++day) {
    for (double hours = 0.0; hours < 24.0; hours += 5.5) {
      const Outputs a = ComputeAll(analytic, day, hours);
      const Outputs p = ComputeAll(precise, day, hours);
      EXPECT_NEAR(a.v[8], p.v[8], 1.5e-3) << day << " " << hours;  // range rate, km/s
      EXPECT_NEAR(a.v[5], p.v[5], 0.5) << day << " " << hours;     // elevation
      EXPECT_NEAR(a.v[9], p.v[9], 300.0) << day << " " << hours;   // distance, km
      EXPECT_NEAR(analytic.Range(), precise.Range(), 300.0) << day << " " << hours;
    }
  }
}

}  // namespace
}  // namespace orvalin
