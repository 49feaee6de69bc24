// The operator at the simulated K3's front panel: what each action changes and what the
// K3 sends about it unasked in each auto-info mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "k3sim/k3_model.h"

namespace orvalin::k3sim {
namespace {

constexpr PanelAction TurnA(std::int64_t hz) {
  return {PanelControl::kVfoA, hz, false};
}
constexpr PanelAction TurnB(std::int64_t hz) {
  return {PanelControl::kVfoB, hz, false};
}
constexpr PanelAction Rev(bool down) {
  return {PanelControl::kRev, 0, down};
}
constexpr PanelAction Ptt(bool down) {
  return {PanelControl::kPtt, 0, down};
}

struct PanelCase {
  const char* name;
  int ai_mode;
  std::vector<PanelAction> actions;
  std::string reports;  // all the K3 sent unasked, in order
  std::function<void(const K3State&)> check = [](const K3State&) {};
};

class K3FrontPanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(K3FrontPanelTest, ReportsAsTheAutoInfoModeSays) {
  const PanelCase& c = GetParam();
  K3State start;
  start.ai_mode = c.ai_mode;
  start.split = true;
  start.vfo_b_hz = 144'097'541;
  K3Model model(start);
  std::string reports;
  for (const PanelAction& action : c.actions)
    reports += model.Operate(action);
  EXPECT_EQ(reports, c.reports);
  c.check(model.State());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, K3FrontPanelTest,
    ::testing::Values(
        PanelCase{"KnobInAutoInfoOffSaysNothing",
                  0,
                  {TurnA(25), TurnB(-3)},
                  "",
                  [](const K3State& s) {
                    EXPECT_EQ(s.vfo_a_hz, 144'100'025);
                    EXPECT_EQ(s.vfo_b_hz, 144'097'538);
                  }},
        PanelCase{"KnobInAutoInfoOneSendsIf",
                  1,
                  {TurnA(25), TurnB(100)},
                  "IF00144100025     +000000 0003001001 ;IF00144100025     +000000 0003001001 ;"},
        PanelCase{"KnobInAutoInfoTwoSendsItsVfo",
                  2,
                  {TurnA(25), TurnB(-100)},
                  "FA00144100025;FB00144097441;"},
        PanelCase{"KnobInAutoInfoThreeSendsItsVfo", 3, {TurnB(1)}, "FB00144097542;"},
        PanelCase{"RevPressInAutoInfoOneShowsVfoB",
                  1,
                  {Rev(true)},
                  "IF00144097541     +000000 0003101001 ;",
                  [](const K3State& s) { EXPECT_TRUE(s.rev_held); }},
        // As a real K3 (main processor 4.25, AI3) was seen to answer REV.
        PanelCase{"RevInAutoInfoTwoAnswersErrorsThenBothVfos",
                  2,
                  {Rev(true), Rev(false)},
                  "?;?;FR0;FT1;FA00144100000;FB00144097541;FR0;FT1;",
                  [](const K3State& s) { EXPECT_FALSE(s.rev_held); }},
        PanelCase{"RevPressedTwiceReportsOnce", 3, {Rev(true), Rev(true)}, "?;?;"},
        PanelCase{"ReleaseWithoutPressSaysNothing", 2, {Rev(false)}, ""},
        PanelCase{"PttInAutoInfoOneSaysNothing",
                  1,
                  {Ptt(true)},
                  "",
                  [](const K3State& s) { EXPECT_TRUE(s.transmitting); }},
        PanelCase{"PttInAutoInfoTwoSendsIf",
                  2,
                  {Ptt(true), Ptt(false)},
                  "IF00144097541     +000000 0013001001 ;IF00144100000     +000000 0003001001 ;",
                  [](const K3State& s) { EXPECT_FALSE(s.transmitting); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(K3FrontPanel, WithoutFineTheKnobStaysOnTenHertz) {
  K3State start;
  start.fine = false;
  start.ai_mode = 2;
  K3Model model(start);
  EXPECT_EQ(model.Operate(TurnA(25)), "FA00144100020;");
  EXPECT_EQ(model.Operate(TurnA(-7)), "FA00144100010;");
}

// While REV is held the K3 takes no command: every one is answered "?;" and changes
// nothing; after the release they run again.
TEST(K3FrontPanel, CommandsWhileRevIsHeldAreRefused) {
  K3Model model;
  model.Operate(Rev(true));
  std::string replies;
  for (const auto& exchange : model.Receive("KS030;FA;TX;"))
    replies += exchange.reply;
  EXPECT_EQ(replies, "?;?;?;");
  EXPECT_EQ(model.State().cw_speed, 20);
  EXPECT_FALSE(model.State().transmitting);
  EXPECT_EQ(model.State().refused, 3);
  EXPECT_EQ(model.State().unknown, 0);

  model.Operate(Rev(false));
  const auto after = model.Receive("KS030;KS;");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].reply, "KS030;");
}

}  // namespace
}  // namespace orvalin::k3sim
