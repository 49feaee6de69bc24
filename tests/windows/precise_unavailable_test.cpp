// The Windows build has no precise ephemeris: whatever file is named, the analytic theory
// serves and the operator is told why, once.
#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_file_mapper.h"
#include "moon/moon_model_selector.h"

namespace orvalin {
namespace {

class StandInModel : public MoonModel {
 public:
  MoonSighting Compute(int, int, int, double, double, double) override { return {}; }
  double Range() const override { return 0.0; }
};

TEST(PreciseUnavailableTest, AnalyticServesAndTheReasonIsGivenOnce) {
  testing::FakeFileMapper mapper;
  mapper.files["JPLEPH"] = std::vector<std::uint8_t>(4096, 0);
  StandInModel analytic;
  CPreciseMoonEphemeris precise;
  EXPECT_EQ(precise.Open(mapper, "JPLEPH"), PreciseStatus::kUnavailable);
  MoonModelSelector selector(analytic, precise);

  std::string_view notice;
  EXPECT_EQ(&selector.Select(true, 2026, 1, 2, 0.0, notice), &analytic);
  EXPECT_EQ(notice, "Precise ephemeris: not available on Windows, using the analytic theory");
  EXPECT_EQ(&selector.Select(true, 2026, 1, 2, 0.5, notice), &analytic);
  EXPECT_TRUE(notice.empty());
}

}  // namespace
}  // namespace orvalin
