#include "moon/split_resync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/fake_serial_port.h"

namespace orvalin {
namespace {

using Writes = std::vector<std::string>;

class SplitResyncTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(port.Open("fake", 38400)); }

  DopplerState doppler;
  LinkState link;
  testing::FakeSerialPort port;
  SplitResync split{doppler, link, port};
};

enum class Press { kNone, kSplitTx, kSplitRx, kResyncRx };

struct ReportCase {
  const char* name;
  double current_doppler;
  Press press;
  const char* last_mode_command;
  const char* report;  // handed to the VFO A or B handling by its first two letters
  Writes expected;     // everything written, the press's query included
};
void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

const ReportCase kReportCases[] = {
    {"split_tx_23cm",
     2459.9,
     Press::kSplitTx,
     "MD$3;",
     "FA01296050000",
     {"MD;FA;", "SWT13;SWH13;FT1;FB01296047541;MD$3;"}},
    {"split_rx_23cm",
     2459.9,
     Press::kSplitRx,
     "MD$3;",
     "FA01296050000",
     {"MD;FA;", "SWT13;SWH13;FT1;FA01296052459;MD$3;"}},
    {"split_tx_receding_2m",
     -1234.6,
     Press::kSplitTx,
     "MD$3;",
     "FA00144100000",
     {"MD;FA;", "SWT13;SWH13;FT1;FB00144101234;MD$3;"}},
    {"resync_rx_23cm",
     2461.3,
     Press::kResyncRx,
     "MD$3;",
     "FB01296047541",
     {"FB;", "FA01296050002;"}},
    {"sub_hertz_shift_up",
     0.9,
     Press::kSplitTx,
     "MD$2;",
     "FA00432100000",
     {"MD;FA;", "SWT13;SWH13;FT1;FB00432100000;MD$2;"}},
    {"sub_hertz_shift_down",
     -0.9,
     Press::kSplitRx,
     "MD$2;",
     "FA00432100000",
     {"MD;FA;", "SWT13;SWH13;FT1;FA00432100000;MD$2;"}},
    {"sub_hertz_resync", -0.9, Press::kResyncRx, "", "FB00432100000", {"FB;", "FA00432100000;"}},
    {"report_before_any_split", 2459.9, Press::kNone, "MD$3;", "FA01296050000", {}},
    {"no_mode_response_yet",
     2459.9,
     Press::kSplitTx,
     "",
     "FA01296050000",
     {"MD;FA;", "SWT13;SWH13;FT1;FB01296047541;"}},
    // From 2^31 Hz up the frequency no longer fits 32 bits; from 10 GHz it needs all
    // eleven digits.
    {"split_tx_13cm",
     -5000.2,
     Press::kSplitTx,
     "MD$2;",
     "FA02304100000",
     {"MD;FA;", "SWT13;SWH13;FT1;FB02304105000;MD$2;"}},
    {"split_tx_3cm",
     25000.4,
     Press::kSplitTx,
     "MD$3;",
     "FA10368000000",
     {"MD;FA;", "SWT13;SWH13;FT1;FB10367975000;MD$3;"}},
    {"split_rx_3cm",
     25000.4,
     Press::kSplitRx,
     "MD$3;",
     "FA10368000000",
     {"MD;FA;", "SWT13;SWH13;FT1;FA10368025000;MD$3;"}},
    {"resync_rx_3cm",
     25000.4,
     Press::kResyncRx,
     "MD$3;",
     "FB10367975000",
     {"FB;", "FA10368000000;"}},
    // Reports that are not two letters and eleven digits build no command.
    {"noisy_vfo_a_report", 2459.9, Press::kSplitTx, "MD$3;", "FA0129605x000", {"MD;FA;"}},
    {"noisy_vfo_b_report", 2459.9, Press::kResyncRx, "MD$3;", "FB01296 47541", {"FB;"}},
    {"cut_off_report", 2459.9, Press::kSplitTx, "MD$3;", "FA0129605", {"MD;FA;"}},
    {"bare_report", 2459.9, Press::kResyncRx, "MD$3;", "FB", {"FB;"}},
    {"report_with_trailing_noise", 2459.9, Press::kSplitTx, "MD$3;", "FA01296050000\n", {"MD;FA;"}},
    {"signed_report", 2459.9, Press::kSplitTx, "MD$3;", "FA-1296050000", {"MD;FA;"}},
    // Frequencies the eleven digits cannot carry are never sent.
    {"split_tx_below_zero", 2459.9, Press::kSplitTx, "MD$3;", "FA00000000100", {"MD;FA;"}},
    {"split_rx_above_eleven_digits", 10.0, Press::kSplitRx, "MD$3;", "FA99999999995", {"MD;FA;"}},
    {"resync_below_zero", -2459.9, Press::kResyncRx, "", "FB00000000100", {"FB;"}},
    {"split_rx_at_zero",
     -100.0,
     Press::kSplitRx,
     "",
     "FA00000000100",
     {"MD;FA;", "SWT13;SWH13;FT1;FA00000000000;"}},
    {"split_rx_at_top",
     4.0,
     Press::kSplitRx,
     "",
     "FA99999999995",
     {"MD;FA;", "SWT13;SWH13;FT1;FA99999999999;"}},
    // A shift that is no 32-bit number of hertz moves nothing.
    {"shift_not_a_number",
     std::numeric_limits<double>::quiet_NaN(),
     Press::kSplitTx,
     "MD$3;",
     "FA01296050000",
     {"MD;FA;"}},
    {"shift_out_of_range", 3e9, Press::kResyncRx, "", "FB01296050000", {"FB;"}},
};

class ReportTest : public SplitResyncTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, WritesTheCommandOfTheReport) {
  const ReportCase& c = GetParam();
  doppler.CurrentDoppler = c.current_doppler;
  link.LastModeCommand = c.last_mode_command;
  switch (c.press) {
    case Press::kNone:
      break;
    case Press::kSplitTx:
      split.OnSplitTx();
      break;
    case Press::kSplitRx:
      split.OnSplitRx();
      break;
    case Press::kResyncRx:
      split.OnResyncRx();
      break;
  }
  const std::string report = c.report;
  if (report.starts_with("FB")) {
    split.OnFrequencyB(report);
  } else {
    split.OnFrequencyA(report);
  }
  EXPECT_EQ(port.writes, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitResyncTest, OnlySplitTxRebasesAppliedDopplerAtThePress) {
  doppler.AppliedDoppler = 100.0;
  doppler.CurrentDoppler = 2459.9;
  doppler.DopplerOwed = 300;  // steps of a large jump still to go out
  split.OnSplitRx();
  split.OnResyncRx();
  split.OnReset();
  EXPECT_EQ(doppler.AppliedDoppler, 100.0);
  EXPECT_EQ(doppler.DopplerOwed, 300);
  split.OnSplitTx();  // before any answer of the K3
  EXPECT_EQ(doppler.AppliedDoppler, 2459.9);
  // The receive frequency the K3 reports becomes the new starting point: steps owed
  // from before the press would move it off the echo.
  EXPECT_EQ(doppler.DopplerOwed, 0);
  split.OnFrequencyB("FB01296047541");
  split.OnFrequencyA("FA01296050000");
  EXPECT_EQ(doppler.AppliedDoppler, 2459.9);
}

TEST_F(SplitResyncTest, ResetEndsSplitButKeepsTheDirection) {
  EXPECT_EQ(split.SplitDirection(), SplitSide::None);
  split.OnSplitRx();
  split.OnReset();
  EXPECT_EQ(split.SplitDirection(), SplitSide::SplitRx);
  EXPECT_EQ(port.writes, (Writes{"MD;FA;", "RT0;XT0;FT0;"}));
  split.OnSplitTx();
  EXPECT_EQ(split.SplitDirection(), SplitSide::SplitTx);
}

TEST_F(SplitResyncTest, EveryLaterVfoAReportRepeatsTheSplitWithTheShiftOfThatMoment) {
  link.LastModeCommand = "MD$3;";
  doppler.CurrentDoppler = 2459.9;
  split.OnSplitTx();
  split.OnFrequencyA("FA01296050000");
  doppler.CurrentDoppler = 2470.2;
  link.LastModeCommand = "MD$2;";
  split.OnFrequencyA("FA01296050000");
  EXPECT_EQ(port.writes, (Writes{"MD;FA;", "SWT13;SWH13;FT1;FB01296047541;MD$3;",
                                 "SWT13;SWH13;FT1;FB01296047530;MD$2;"}));
}

TEST_F(SplitResyncTest, AModeCommandTooLongForTheSplitCommandIsLeftOff) {
  doppler.CurrentDoppler = 2459.9;
  split.OnSplitTx();
  const std::string fits = "MD$" + std::string(65, '3') + ";";  // 69 characters
  link.LastModeCommand = fits;
  split.OnFrequencyA("FA01296050000");
  link.LastModeCommand = "MD$" + std::string(66, '3') + ";";  // 70 characters
  split.OnFrequencyA("FA01296050000");
  EXPECT_EQ(port.writes, (Writes{"MD;FA;", "SWT13;SWH13;FT1;FB01296047541;" + fits,
                                 "SWT13;SWH13;FT1;FB01296047541;"}));
}

}  // namespace
}  // namespace orvalin
