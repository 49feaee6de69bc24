#include "timesync/step_limit.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace orvalin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct StepCase {
  const char* name;
  OffsetMeasurement latest;
  std::optional<OffsetMeasurement> earlier;
  bool may_step;
};

const StepCase kStepCases[] = {
    {"small_offset", {"a:123", 0.25}, std::nullopt, true},
    {"exactly_the_limit", {"a:123", 1000.0}, std::nullopt, true},
    {"exactly_the_limit_backwards", {"a:123", -1000.0}, std::nullopt, true},
    {"just_over_the_limit", {"a:123", 1000.001}, std::nullopt, false},
    {"fifty_years_alone", {"a:123", 1577923200.0}, std::nullopt, false},
    {"fifty_years_confirmed_by_another_server",
     {"b:123", 1577923200.5},
     OffsetMeasurement{"a:123", 1577923200.0},
     true},
    {"agreement_to_exactly_one_second",
     {"b:123", -5000.0},
     OffsetMeasurement{"a:123", -4999.0},
     true},
    {"servers_a_second_and_a_bit_apart",
     {"b:123", -5000.0},
     OffsetMeasurement{"a:123", -4998.9},
     false},
    {"same_server_twice", {"a:123", 5000.0}, OffsetMeasurement{"a:123", 5000.0}, false},
    {"same_address_other_port", {"a:124", 5000.0}, OffsetMeasurement{"a:123", 5000.0}, true},
    {"small_offset_after_a_large_one", {"b:123", 0.1}, OffsetMeasurement{"a:123", 5000.0}, true},
    {"not_a_number", {"a:123", kNaN}, std::nullopt, false},
    {"not_a_number_twice", {"b:123", kNaN}, OffsetMeasurement{"a:123", kNaN}, false},
};

class StepLimitTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepLimitTest, DecidesWhetherTheClockMayBeStepped) {
  const StepCase& c = GetParam();
  EXPECT_EQ(MayStep(c.latest, c.earlier), c.may_step);
}

INSTANTIATE_TEST_SUITE_P(MayStep, StepLimitTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin
