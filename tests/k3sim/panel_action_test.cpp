// The text form of front-panel actions (the --panel FIFO of orvalin-k3sim).
#include "k3sim/panel_action.h"

#include <gtest/gtest.h>

namespace orvalin::k3sim {
namespace {

struct LineCase {
  const char* name;
  std::string line;
  std::optional<PanelAction> action;  // nullopt: refused
};

class PanelLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(PanelLineTest, Parses) {
  const LineCase& c = GetParam();
  std::string error;
  const auto action = ParsePanelLine(c.line, error);
  ASSERT_EQ(action.has_value(), c.action.has_value()) << error;
  if (!action) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(action->control, c.action->control);
  EXPECT_EQ(action->hz, c.action->hz);
  EXPECT_EQ(action->down, c.action->down);
  std::string again;
  const auto round_trip = ParsePanelLine(Describe(*action), again);
  ASSERT_TRUE(round_trip) << Describe(*action);
  EXPECT_EQ(round_trip->hz, action->hz);
  EXPECT_EQ(round_trip->down, action->down);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelLineTest,
    ::testing::Values(
        LineCase{"TurnUp", "vfo-a +25", PanelAction{PanelControl::kVfoA, 25, false}},
        LineCase{"TurnDownWithBlanksAndCr", "  vfo-b \t-100 \r",
                 PanelAction{PanelControl::kVfoB, -100, false}},
        LineCase{"TurnWithoutSign", "vfo-a 7", PanelAction{PanelControl::kVfoA, 7, false}},
        LineCase{"RevPress", "rev press", PanelAction{PanelControl::kRev, 0, true}},
        LineCase{"RevRelease", "rev release", PanelAction{PanelControl::kRev, 0, false}},
        LineCase{"PttOn", "ptt on", PanelAction{PanelControl::kPtt, 0, true}},
        LineCase{"PttOff", "ptt off", PanelAction{PanelControl::kPtt, 0, false}},
        LineCase{"UnknownControl", "band up", std::nullopt},
        LineCase{"TurnWithoutNumber", "vfo-a", std::nullopt},
        LineCase{"TurnTooFar", "vfo-a +1000000001", std::nullopt},
        LineCase{"TurnWithJunk", "vfo-a 25Hz", std::nullopt},
        LineCase{"RevWithoutVerb", "rev", std::nullopt},
        LineCase{"PttWrongVerb", "ptt press", std::nullopt}, LineCase{"Empty", "", std::nullopt},
        LineCase{"TooLong", "vfo-a +1" + std::string(kMaxPanelLine, ' '), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin::k3sim
