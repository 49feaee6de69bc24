#include "k3sim/k3_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvalin::k3sim {
namespace {

struct ModelCase {
  const char* name;
  std::string sent;     // bytes written to the K3
  std::string replies;  // everything it answers or reports
  std::function<void(const K3State&)> check = [](const K3State&) {};
};

class K3ModelTest : public ::testing::TestWithParam<ModelCase> {};

// Starts from the defaults with split, RIT and XIT on, so that commands turning them off
// show.
K3State Start() {
  K3State s;
  s.split = s.rit = s.xit = true;
  return s;
}

TEST_P(K3ModelTest, AnswersAndKeepsState) {
  const ModelCase& c = GetParam();
  K3Model model(Start());
  std::string replies;
  for (const auto& exchange : model.Receive(c.sent))
    replies += exchange.reply + exchange.report;  // as they go on the line
  EXPECT_EQ(replies, c.replies);
  c.check(model.State());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, K3ModelTest,
    ::testing::Values(
        ModelCase{"SpeedQuery", "KS;", "KS020;"},
        ModelCase{"SpeedSet", "KS035;KS;", "KS035;",
                  [](const K3State& s) { EXPECT_EQ(s.cw_speed, 35); }},
        ModelCase{"SpeedHeldWithinRange", "KS060;KS;KS002;KS;", "KS050;KS008;"},
        ModelCase{"VfoAQueryElevenDigits", "FA;", "FA00144100000;"},
        ModelCase{"VfoASetAsTheSplitCommandWritesIt", "FA01296052459;FA;", "FA01296052459;",
                  [](const K3State& s) { EXPECT_EQ(s.vfo_a_hz, 1296052459); }},
        ModelCase{"VfoBSet", "FB00144097541;FB;", "FB00144097541;"},
        ModelCase{"NegativeFrequencyRefused", "FA0-000001234;FA;", "?;FA00144100000;"},
        ModelCase{"ModeAndVfoAInOrder", "MD;FA;", "MD3;FA00144100000;"},
        ModelCase{"ModeSetPerVfo", "MD2;MD$7;MD;MD$;", "MD2;MD$7;",
                  [](const K3State& s) {
                    EXPECT_EQ(s.mode_a, 2);
                    EXPECT_EQ(s.mode_b, 7);
                  }},
        ModelCase{"ModeEightRefused", "MD8;", "?;"},
        ModelCase{"SplitCommandOfSplitTx", "SWT13;SWH13;FT1;FB00144097541;MD$3;", "",
                  [](const K3State& s) {
                    EXPECT_TRUE(s.split);
                    EXPECT_EQ(s.vfo_b_hz, 144097541);
                    EXPECT_EQ(s.mode_b, 3);
                    EXPECT_EQ(s.switches, (std::deque<std::string>{"SWT13", "SWH13"}));
                  }},
        ModelCase{"ResetEndsSplitRitXit", "RT0;XT0;FT0;FT;RT;XT;", "FT0;RT0;XT0;",
                  [](const K3State& s) { EXPECT_FALSE(s.split || s.rit || s.xit); }},
        ModelCase{"VoxQuery", "VX;", "VX0;"},
        ModelCase{"SwitchNineHoldTurnsVoxOver", "SWH09;VX;SWH09;VX;", "VX1;VX0;"},
        ModelCase{"SwitchTapsAnswerNothing", "SWT21;SWT31;SWT35;SWT39;SWT11;SWT37;", "",
                  [](const K3State& s) { EXPECT_EQ(s.switches.size(), 6u); }},
        ModelCase{"AgcFastThenSlow", "GT002;GT;GT004;GT;", "GT002;GT004;"},
        ModelCase{"MenuDownTwiceThenLeft", "MN053;DN;DN;MN255;MN;", "MN255;",
                  [](const K3State& s) {
                    EXPECT_EQ(s.menu_values.at(53), -2);
                    EXPECT_EQ(s.vfo_a_hz, 144100000);
                  }},
        ModelCase{"MenuUpAndDownCancel", "MN053;UP;UP;MN255;MN053;DN;DN;MN255;", "",
                  [](const K3State& s) { EXPECT_EQ(s.menu_values.at(53), 0); }},
        ModelCase{"OneHertzStepsMoveVfoA", "UP0;UP0;DN0;FA;", "FA00144100001;"},
        ModelCase{"OneHertzStepsOfVfoBLeaveVfoA", "UPB0;UPB0;DNB0;UPB4;FB;FA;",
                  "FB00144101001;FA00144100000;"},
        ModelCase{"VfoBStepInAMenuMovesVfoB", "MN053;UPB;MN255;FB;", "FB00144100001;",
                  [](const K3State& s) { EXPECT_EQ(s.menu_values.count(53), 0u); }},
        ModelCase{"PlainStepOutsideMenuMovesVfoAAtTheTuningRate", "SWT49;UP;FA;DN;DN;FA;",
                  "FA00144100010;FA00144099990;"},
        ModelCase{"PlainStepInFineIsOneHertz", "UP;FA;DN;DN;FA;", "FA00144100001;FA00144099999;"},
        ModelCase{"StepDigitSelectsTheStep", "UP4;FA;DN9;FA;UP3;FA;DN8;FA;",
                  "FA00144101000;FA00144100800;FA00144100850;FA00144100750;"},
        ModelCase{"CqKeysAndUnkeys", "MN053;UP;UP;MN255;TX;TQ;MN053;DN;DN;MN255;RX;TQ;", "TQ1;TQ0;",
                  [](const K3State& s) {
                    EXPECT_FALSE(s.transmitting);
                    EXPECT_EQ(s.menu_values.at(53), 0);
                  }},
        ModelCase{"UnknownCommandsGetError", "XX;;UPX;SWT1;KS1;", "?;?;?;?;?;",
                  [](const K3State& s) {
                    EXPECT_EQ(s.unknown, 5);
                    EXPECT_EQ(s.commands, 5);
                  }},
        ModelCase{"IdentifiesAsK3", "ID;ID1;", "ID017;?;"},
        ModelCase{"OptionModulesInTwelveSlots", "OM;", "OM AP-S--------;"},
        ModelCase{"FirmwarePerModule", "RVM;RVD;RVX;RV;", "RVM05.67;RVD02.88;?;?;"},
        ModelCase{"PowerStaysOn", "PS;PS1;PS0;PS;", "PS1;?;PS1;"},
        ModelCase{"ExtendedCommandModes", "K2;K22;K2;K24;K3;K31;K3;K32;", "K20;K22;?;K30;K31;?;",
                  [](const K3State& s) {
                    EXPECT_EQ(s.k2_mode, 2);
                    EXPECT_EQ(s.k3_mode, 1);
                  }},
        // IF[f]*****+yyyyrx*00tmvspbd1*; with split, RIT and XIT on.
        ModelCase{"InfoInFixedWidth", "IF;", "IF00144100000     +000011 0003001001 ;"},
        ModelCase{"InfoOfSplitTransmitIsVfoB", "FB00144097541;MD$2;TX;IF;",
                  "IF00144097541     +000011 0012001001 ;"},
        ModelCase{"InfoBasicFormatHidesDataSubMode", "DT2;MD6;IF;",
                  "IF00144100000     +000011 0006001001 ;"},
        ModelCase{"InfoK31ShowsDataSubMode", "K31;DT2;MD6;IF;",
                  "IF00144100000     +000011 0006001021 ;"},
        ModelCase{"AutoInfoModes", "AI;AI2;AI;AI3;AI;AI4;AI;AI0;", "AI0;AI2;AI3;?;AI3;",
                  [](const K3State& s) { EXPECT_EQ(s.ai_mode, 0); }},
        ModelCase{"AutoInfoOneSendsIfAtOnce", "AI1;", "IF00144100000     +000011 0003001001 ;"},
        // AI1 reports frequency and mode events from the computer too, one IF per burst.
        ModelCase{"AutoInfoOneReportsCommandsOnce", "AI1;FA00144100500;MD2;KS;",
                  "IF00144100000     +000011 0003001001 ;KS020;"
                  "IF00144100500     +000011 0002001001 ;"},
        ModelCase{"AutoInfoTwoIgnoresCommands", "AI2;FA00144100500;MD2;KS;", "KS020;"},
        ModelCase{"BandChangeReportedAndFlaggedFromK22", "AI2;FA00007000000;K22;FA00014000000;",
                  "IF00007000000     +000011 0003001001 ;IF00014000000     +000011 0003001101 ;"},
        ModelCase{"HertzDigitDroppedWithoutFine", "SWT49;FA00144100007;FB00144100019;FA;FB;",
                  "FA00144100000;FB00144100010;", [](const K3State& s) { EXPECT_FALSE(s.fine); }},
        ModelCase{"FineKeepsTheHertzDigit", "SWT49;SWT49;FA00144100007;FA;", "FA00144100007;",
                  [](const K3State& s) { EXPECT_TRUE(s.fine); }},
        ModelCase{"ReceiveVfo", "FR;FR1;FR;FR2;", "FR0;FR1;?;"},
        ModelCase{"BandwidthPerVfo", "BW0050;BW$0240;BW;BW$;BW00500;BW$;",
                  "BW0050;BW$0240;?;BW$0240;"},
        ModelCase{"DataSubMode", "DT;DT3;DT;DT4;", "DT0;DT3;?;"},
        ModelCase{"KeyerTextKeptBufferNeverFull",
                  "KY CQ EME;KY;KYX;KY " + std::string(25, 'E') + ";KY  K;", "KY0;?;?;",
                  [](const K3State& s) { EXPECT_EQ(s.keyed_text, "CQ EME K"); }},
        ModelCase{"OverlongCommandGetsOneError", std::string(200, 'x') + ";KS;", "?;KS020;",
                  [](const K3State& s) { EXPECT_EQ(s.last_command, "KS"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(K3Model, CommandSplitOverWritesIsAnsweredWhenComplete) {
  K3Model model;
  EXPECT_TRUE(model.Receive("K").empty());
  const auto done = model.Receive("S;M");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].command, "KS");
  EXPECT_EQ(done[0].reply, "KS020;");
  EXPECT_EQ(model.Receive("D;")[0].reply, "MD3;");
}

TEST(K3Model, SwitchLogKeepsTheNewest) {
  K3Model model;
  std::string taps;
  for (std::size_t i = 0; i < kSwitchLogLength + 5; ++i)
    taps += "SWT11;";
  model.Receive(taps + "SWT13;");
  EXPECT_EQ(model.State().switches.size(), kSwitchLogLength);
  EXPECT_EQ(model.State().switches.back(), "SWT13");
}

}  // namespace
}  // namespace orvalin::k3sim
