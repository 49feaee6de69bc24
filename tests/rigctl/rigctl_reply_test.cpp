#include "rigctl/rigctl_reply.h"

#include <gtest/gtest.h>

#include "rigctl/rigctl_dump_state.h"
#include "rigctl/rigctl_values.h"

namespace orvalin {
namespace {

struct ReplyCase {
  const char* name;
  const char* line;
  RigctlResult result;
  const char* answer;
};

const ReplyCase kCases[] = {
    {"a get, default", "f", {0, {"1296050000"}}, "1296050000\n"},
    {"two values, default", "m", {0, {"USB", "2400"}}, "USB\n2400\n"},
    {"a set, default", "F 1296050000", {}, "RPRT 0\n"},
    {"a failed get, default", "t", {-11, {}}, "RPRT -11\n"},
    {"a get, extended", "+f", {0, {"1296050000"}}, "get_freq:\nFrequency: 1296050000\nRPRT 0\n"},
    {"a get, one line", ";m", {0, {"USB", "2400"}}, "get_mode:;Mode: USB;Passband: 2400;RPRT 0\n"},
    {"a set, extended", "+M USB 2400", {}, "set_mode: USB 2400\nRPRT 0\n"},
    {"a refusal, extended", "|T 1", {-9, {}}, "set_ptt: 1|RPRT -9\n"},
    {"a level, extended", "+l KEYSPD", {0, {"25"}}, "get_level: KEYSPD\n25\nRPRT 0\n"},
    {"split, extended",
     "+s",
     {0, {"1", "VFOB"}},
     "get_split_vfo:\nSplit: 1\nTX VFO: VFOB\nRPRT 0\n"},
    {"the VFO mode check, extended", "+\\chk_vfo", {0, {"0"}}, "ChkVFO: 0\n"},
    {"an unknown command, extended", "+Y", {-4, {}}, "Y:\nRPRT -4\n"},
    {"the lock state, default", "\\get_lock_mode", {0, {"0"}, false, true}, "0\nRPRT 0\n"},
};

TEST(FormatRigctlReply, DefaultAndExtendedForms) {
  for (const ReplyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const RigctlLine line = ParseRigctlLine(c.line);
    ASSERT_EQ(line.requests.size(), 1U);
    EXPECT_EQ(FormatRigctlReply(line.requests[0], line.separator, c.result), c.answer);
  }
}

TEST(RigctlDumpState, EndsWithDoneAndOffersTheKeyerSpeed) {
  const std::string dump = RigctlDumpState();
  EXPECT_TRUE(dump.starts_with("1\n2029\n0\n"));
  EXPECT_TRUE(dump.ends_with("\ndone"));
  EXPECT_NE(dump.find("\n0x81000000\n0x81000000\n0x40025000\n0x25000\n"), std::string::npos)
      << "RIT and XIT; RFPOWER, KEYSPD and AGC read and set, STRENGTH read only";
  EXPECT_NE(dump.find("\n1240000000.000000 1300000000.000000 "), std::string::npos)
      << "transverter bands";
  EXPECT_EQ(dump.find("99999999999.000000"), std::string::npos) << "only what a K3 tunes";
}

struct ValueCase {
  const char* text;
  std::optional<std::int64_t> hz;
};

TEST(RigctlValues, FrequenciesWithinElevenDigits) {
  const ValueCase cases[] = {
      {"1296050000", 1296050000},
      {"1296050000.000000", 1296050000},
      {"144.6", 145},
      {"99999999999", 99999999999},
      {"100000000000", std::nullopt},
      {"0", std::nullopt},
      {"-7000000", std::nullopt},
      {"nan", std::nullopt},
      {"1e400", std::nullopt},
      {"12abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RigctlFrequency(c.text), c.hz);
  }
}

TEST(RigctlValues, ModesBothWays) {
  for (const char* token : {"LSB", "USB", "CW", "FM", "AM", "PKTUSB", "CWR", "PKTLSB"}) {
    SCOPED_TRACE(token);
    const auto mode = K3ModeOf(token);
    ASSERT_TRUE(mode);
    EXPECT_EQ(RigctlModeOf(*mode), std::optional<std::string_view>(token));
  }
  EXPECT_FALSE(K3ModeOf("WFM"));
  EXPECT_FALSE(RigctlModeOf(8));
}

TEST(RigctlValues, PassbandsTheK3Carries) {
  EXPECT_FALSE(RigctlPassband("-1")->set);
  EXPECT_FALSE(RigctlPassband("0")->set);
  EXPECT_EQ(RigctlPassband("2400")->tens_of_hertz, 240);
  EXPECT_EQ(RigctlPassband("99990")->tens_of_hertz, 9999);
  EXPECT_FALSE(RigctlPassband("100000"));
  EXPECT_FALSE(RigctlPassband("2147483647"));
  EXPECT_FALSE(RigctlPassband("-2"));
  EXPECT_FALSE(RigctlPassband("wide"));
}

// What rigctl -m 2029 (Hamlib 4.5) reports as STRENGTH for each SMH reading 0..140 of a
// K3: every reading, so that the two agree wherever the K3's meter stands.
TEST(RigctlValues, StrengthAsHamlibReportsEachSMeterReading) {
  static constexpr int kHamlibDb[] = {
      -54, -52, -51, -50, -49, -48, -46, -45, -43, -42, -40, -39, -38, -37, -36, -35, -34, -33,
      -33, -32, -31, -30, -30, -27, -24, -22, -21, -19, -18, -16, -15, -14, -13, -12, -10, -9,
      -8,  -7,  -6,  -4,  -3,  -1,  0,   1,   2,   3,   4,   5,   5,   6,   7,   8,   9,   10,
      11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,
      29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,
      47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  60,  60,  60,  60,
      60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,
      60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60,  60};
  for (int smh = 0; smh < static_cast<int>(std::size(kHamlibDb)); ++smh)
    EXPECT_EQ(StrengthDbOf(smh), kHamlibDb[smh]) << "SMH" << smh;
  EXPECT_EQ(StrengthDbOf(999), 60) << "beyond the meter's end";
}

}  // namespace
}  // namespace orvalin
