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
  EXPECT_NE(dump.find("\n0x81000000\n0x81000000\n0x25000\n0x25000\n"), std::string::npos)
      << "RIT and XIT; RFPOWER, KEYSPD and AGC, read and set";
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

}  // namespace
}  // namespace orvalin
