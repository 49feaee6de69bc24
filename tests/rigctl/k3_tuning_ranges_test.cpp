#include "rigctl/k3_tuning_ranges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "radio/amateur_bands.h"
#include "rigctl/rigctl_dump_state.h"

namespace orvalin {
namespace {

TEST(K3TuningRanges, TheK3sOwnBandsAndAmateurTransverterBandsOnly) {
  struct FrequencyCase {
    std::int64_t hz;
    bool tunable;
  };
  const FrequencyCase cases[] = {
      {1, false},
      {499'999, false},
      {500'000, true},
      {14'074'000, true},
      {30'000'000, true},
      {30'000'001, false},
      {40'000'000, false},
      {47'999'999, false},
      {50'313'000, true},
      {54'000'000, true},
      {54'000'001, false},
      {70'200'000, true},
      {100'000'000, false},
      {144'100'000, true},
      {432'065'000, true},
      {1'000'000'000, false},
      {1'296'050'000, true},
      {2'320'100'000, true},
      {3'400'100'000, true},
      {5'760'100'000, true},
      {10'368'100'000, true},
      {24'048'100'000, true},
      {47'088'100'000, true},
      {78'000'000'000, true},
      {99'999'000'000, false},
      {99'999'999'999, false},
  };
  for (const FrequencyCase& c : cases)
    EXPECT_EQ(IsK3TunableFrequency(c.hz), c.tunable) << c.hz << " Hz";
}

// One band table for its three users: the band the program follows (from 6 m up), the band
// a split stays within (HF as well), and what a client may tune the K3 to (its own
// coverage, and above 54 MHz only the amateur bands). The rows sit at the edges where the
// users' lists once differed.
TEST(AmateurBands, OneTableForFollowingSplitsAndTuning) {
  const struct {
    std::int64_t hz;
    const char* followed;  // BandOf: "" for none
    const char* band;      // AmateurBandOf: "" for none
    bool tunable;
  } cases[] = {
      {1'799'999, "", "", true},
      {1'800'000, "", "160 m", true},
      {28'100'000, "", "10 m", true},
      {48'000'000, "", "", true},
      {49'999'999, "", "", true},
      {50'000'000, "6 m", "6 m", true},
      {54'000'000, "6 m", "6 m", true},
      {54'000'001, "", "", false},
      {69'899'999, "", "", false},
      {69'900'000, "4 m", "4 m", true},
      {70'500'000, "4 m", "4 m", true},
      {70'500'001, "", "", false},
      {218'999'999, "", "", false},
      {219'000'000, "1.25 m", "1.25 m", true},
      {222'100'000, "1.25 m", "1.25 m", true},
      {225'000'001, "", "", false},
      {1'296'050'000, "23 cm", "23 cm", true},
      {75'499'999'999, "", "", false},
      {75'500'000'000, "4 mm", "4 mm", true},
      {81'000'000'000, "4 mm", "4 mm", true},
      {81'000'000'001, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    const AmateurBand* followed = BandOf(static_cast<double>(c.hz));
    const AmateurBand* band = AmateurBandOf(c.hz);
    EXPECT_EQ(followed ? followed->name : "", c.followed);
    EXPECT_EQ(band ? band->name : "", c.band);
    EXPECT_EQ(IsK3TunableFrequency(c.hz), c.tunable);
  }
}

TEST(AmateurBands, SplitStaysWithinOneBandOfTheTable) {
  EXPECT_TRUE(OnSameBand(219'100'000, 224'900'000));
  EXPECT_FALSE(OnSameBand(69'950'000, 50'100'000));
  EXPECT_FALSE(OnSameBand(14'074'000, 14'574'000)) << "20 m ends at 14.35 MHz";
  EXPECT_TRUE(OnSameBand(75'600'000'000, 80'900'000'000));
}

// The receive ranges of "\dump_state" (its fourth line on, up to the list's end).
std::vector<FrequencyRange> DeclaredReceiveRanges() {
  std::istringstream dump(RigctlDumpState());
  std::string line;
  for (int i = 0; i < 3; ++i)
    std::getline(dump, line);
  std::vector<FrequencyRange> ranges;
  while (std::getline(dump, line) && !line.starts_with("0 0 0")) {
    double low = 0;
    double high = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &low, &high) == 2)
      ranges.push_back({static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)});
  }
  return ranges;
}

TEST(K3TuningRanges, DumpStateDeclaresTheSameRanges) {
  const auto declared = DeclaredReceiveRanges();
  const auto ranges = K3TuningRanges();
  ASSERT_EQ(declared.size(), ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_EQ(declared[i].low_hz, ranges[i].low_hz);
    EXPECT_EQ(declared[i].high_hz, ranges[i].high_hz);
  }
}

}  // namespace
}  // namespace orvalin
