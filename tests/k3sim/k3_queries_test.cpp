// The simulated K3 answers the queries a real one answers, in the Programmer's
// Reference's form and range, keeps what is set within range and refuses the rest; and it
// refuses split while VFO B is on another band than VFO A.
#include "k3sim/k3_model.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalin::k3sim {
namespace {

struct QueryCase {
  const char* name;
  std::string sent;     // bytes written to the K3
  std::string replies;  // everything it answers
  K3State start = {};
};

class K3QueriesTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(K3QueriesTest, AnswersAsTheReferenceGives) {
  const QueryCase& c = GetParam();
  K3Model model(c.start);
  std::string replies;
  for (const auto& exchange : model.Receive(c.sent))
    replies += exchange.reply + exchange.report;
  EXPECT_EQ(replies, c.replies);
}

K3State On(std::int64_t vfo_a_hz, std::int64_t vfo_b_hz) {
  K3State s;
  s.vfo_a_hz = vfo_a_hz;
  s.vfo_b_hz = vfo_b_hz;
  return s;
}

K3State Hearing(int signal_db, int k3_mode = 0) {
  K3State s;
  s.signal_db = signal_db;
  s.k3_mode = k3_mode;
  return s;
}

K3State Transmitting() {
  K3State s = Hearing(30);
  s.transmitting = true;
  return s;
}

K3State InK22() {
  K3State s;
  s.k2_mode = 2;
  return s;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (const int b : bytes)
    out += static_cast<char>(b);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, K3QueriesTest,
    ::testing::Values(
        QueryCase{"AfGainMainAndSub", "AG;AG$;AG255;AG$007;AG;AG$;", "AG100;AG$100;AG255;AG$007;"},
        QueryCase{"AfGainOverRangeRefused", "AG256;AG;", "?;AG100;"},
        QueryCase{"RfGain", "RG;RG190;RG;RG251;", "RG250;RG190;?;"},
        QueryCase{"Squelch", "SQ;SQ029;SQ;SQ030;", "SQ000;SQ029;?;"},
        QueryCase{"PreampAndAttenuator", "PA;PA1;PA;RA;RA01;RA;RA1;", "PA0;PA1;RA00;RA01;?;"},
        QueryCase{"NoiseBlankerPerReceiver", "NB$1;NB;NB$;", "NB0;NB$1;"},
        QueryCase{"AntennaOneOrTwo", "AN;AN2;AN;AN0;AN$;", "AN1;AN2;?;?;"},
        QueryCase{"VfoLockAndLink", "LK;LK$1;LK$;LN1;LN;", "LK0;LK$1;LN1;"},
        QueryCase{"SubReceiver", "SB;SB1;SB;", "SB0;SB1;"},
        QueryCase{"MicMonitorCompression", "MG;MG060;MG061;ML;CP;CP040;CP;",
                  "MG030;?;ML020;CP000;CP040;"},
        QueryCase{"AudioPeakingFilter", "AP;AP1;AP;", "AP0;AP1;"},
        QueryCase{"ReadOnlyValuesRefuseSets", "CW;CW070;SD;SD0001;FI;FI0000;XF;XF$;XF2;",
                  "CW60;?;SD0010;?;FI5000;?;XF1;XF$1;?;"},
        QueryCase{"PowerSetAndQuery", "PC050;PC;", "PC050;"},
        QueryCase{"PowerInK22CarriesTheRange", "PC0551;PC;PC0500;", "PC0551;?;", InK22()},
        QueryCase{"IfShiftCentredFollowsTheCwPitch", "IS;IS 0800;IS;IS 9000;IS;IS0800;",
                  "IS 0600;IS 0800;IS 0600;?;"},
        QueryCase{"FilterWidthFormsByCommandMode", "FW;K31;FW;FW0050;BW;",
                  "FW02701;FW0270;BW0050;"},
        QueryCase{"FilterWidthLegacyDigitInK22", "FW;", "FW027010;", InK22()},
        QueryCase{"TransmitEqSetAndReadBack",
                  "TE+01+02+03+04+05+06+07-16;TE;TE+17+00+00+00+00+00+00+00;",
                  "TE+01+02+03+04+05+06+07-16;?;"},
        QueryCase{"RitUpAndDownByTheTuningRate", "RU;RU;RD;RO;RC;RD;RO;", "RO+0001;RO-0001;"}));

INSTANTIATE_TEST_SUITE_P(
    Readouts, K3QueriesTest,
    ::testing::Values(
        QueryCase{"SMeterAtS9", "SM;SM$;SMH;", "SM0006;SM$0006;SMH040;"},
        QueryCase{"SMeterAtS9Plus60", "SM;SMH;", "SM0015;SMH100;", Hearing(60)},
        QueryCase{"SMeterExtendedScaleInK31", "SM;", "SM0013;", Hearing(20, 1)},
        QueryCase{"SMeterAtS1", "SMH;SM;", "SMH005;SM0001;", Hearing(-48)},
        QueryCase{"SMeterHeldWithinItsScale", "SM;SMH;", "SM0015;SMH140;", Hearing(200)},
        QueryCase{"SMeterNoSignal", "SM;SMH;BG;", "SM0000;SMH000;BG00;", Hearing(-200)},
        QueryCase{"MetersReadZeroInTransmit", "SM;SMH;BG;", "SM0000;SMH000;BG00;", Transmitting()},
        QueryCase{"BargraphFollowsTheSMeter", "BG;", "BG10;", Hearing(60)},
        QueryCase{"Swr", "SW;", "SW010;"},
        QueryCase{"BandOfEachVfo", "BN;BN$;", "BN05;BN$16;", On(14'074'000, 144'100'000)},
        QueryCase{"BandSixMetres", "BN;", "BN10;", On(50'100'000, 50'100'000)},
        QueryCase{"BandOf1296OnTheFifthTransverter", "BN;", "BN20;",
                  On(1'296'050'000, 144'100'000)},
        QueryCase{"BandChangeByNumberNotModelled", "BN05;", "?;"},
        QueryCase{
            "VfoADisplayWithItsPoints", "DS;",
            "DS" + Bytes({'@', '1', '4', '0' | 0x80, '7', '4', '0' | 0x80, '0', 0x80, 0x80}) + ";",
            On(14'074'000, 14'074'000)},
        QueryCase{"VfoBDisplayAsText", "DB;DB03;DBX;DB12;", "DB144.100.00;?;"},
        QueryCase{"IconsBandsApartAndLinked", "LN1;IC;",
                  "IC" + Bytes({0x80, 0x80 | 0x40 | 0x20, 0x80, 0x80, 0x80}) + ";",
                  On(14'074'000, 144'100'000)},
        QueryCase{"TextBufferEmpty", "KY CQ;TB;", "TB000;"}));

INSTANTIATE_TEST_SUITE_P(
    Split, K3QueriesTest,
    ::testing::Values(
        QueryCase{"SplitOnOneBand", "FT1;FT;", "FT1;", On(432'065'000, 432'060'000)},
        QueryCase{"SplitAcrossBandsRefused", "FT1;FT;", "?;FT0;", On(432'065'000, 144'100'000)},
        QueryCase{"SplitTakenOnceVfoBFollows", "FT1;FB00432060000;FT1;FT;", "?;FT1;",
                  On(432'065'000, 144'100'000)},
        QueryCase{"SplitOffAlwaysTaken", "FT0;FT;", "FT0;", On(432'065'000, 144'100'000)},
        QueryCase{"AToBBringsVfoBToVfoAsBandForTheSplit", "SWT13;SWH13;FT1;FT;FB;",
                  "FT1;FB00432065000;", On(432'065'000, 144'100'000)}));

}  // namespace
}  // namespace orvalin::k3sim
