#include "timesync/sntp_client.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_clock_setter.h"
#include "platform/posix/udp_socket_posix.h"
#include "sntp_test_server.h"

namespace orvalin {
namespace {

using testing::Datagram;
using testing::GoodReply;
using testing::SntpTestServer;

class SntpClientTest : public ::testing::Test {
 protected:
  SntpClientTest() {
    clock.now = {1480950360, 250};  // 2016-12-05 15:06:00.250 UTC
  }

  bool QueryLoopback(std::uint16_t port) { return client.Query("127.0.0.1", reply, port); }

  testing::FakeClock clock;
  testing::FakeClockSetter setter;
  PosixUdpSocketFactory sockets;
  CSNTPClient client{sockets, clock, setter};
  SntpReply reply;
};

TEST_F(SntpClientTest, GoodReplyGivesTheOffsetAndAllStamps) {
  SntpTestServer server([](auto request) { return GoodReply(request, 10.25, 0.5); });
  ASSERT_TRUE(QueryLoopback(server.Port())) << client.LastErrorText();

  const NtpStamp now = NtpStamp::Now(clock);
  EXPECT_EQ(reply.Stratum, 2);
  EXPECT_EQ(reply.LeapIndicator, 0);
  EXPECT_EQ(reply.OriginateStamp, now);
  EXPECT_EQ(reply.DestinationStamp, now);
  EXPECT_NEAR(reply.ReceiveStamp.SecondsSince(now), 10.25, 1e-6);
  EXPECT_NEAR(reply.TransmitStamp.SecondsSince(now), 10.75, 1e-6);
  // ((T2 - T1) + (T3 - T4)) / 2 with T4 = T1 on the stopped fake clock.
  EXPECT_NEAR(reply.ClockOffset, 10.5, 1e-6);
  EXPECT_NEAR(RoundTripDelay(reply), -0.5, 1e-6);
  EXPECT_EQ(client.LastError(), SntpError::kNone);
  EXPECT_TRUE(setter.requests.empty());
}

TEST_F(SntpClientTest, RequestIsFortyEightBytesInClientModeWithOurTransmitStamp) {
  SntpTestServer server([](auto request) { return GoodReply(request, 0.0, 0.0); });
  ASSERT_TRUE(QueryLoopback(server.Port())) << client.LastErrorText();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  Datagram expected(48, 0);
  expected[0] = 0x1B;
  const auto wire = NtpStamp::Now(clock).ToNetwork();
  std::copy(wire.begin(), wire.end(), expected.begin() + 40);
  EXPECT_EQ(requests[0], expected);
}

TEST_F(SntpClientTest, KeyAndDigestAfterTheHeaderAreAccepted) {
  for (const std::size_t length : {68u, 200u}) {
    SntpTestServer server([length](auto request) {
      Datagram long_reply = GoodReply(request, 1.0, 0.0);
      long_reply.resize(length, 0xAB);
      return long_reply;
    });
    EXPECT_TRUE(QueryLoopback(server.Port())) << length << ": " << client.LastErrorText();
  }
}

struct RejectCase {
  const char* name;
  std::function<void(Datagram&)> spoil;
  SntpError expected;
};

const RejectCase kRejectCases[] = {
    {"short", [](Datagram& r) { r.resize(47); }, SntpError::kTooShort},
    {"client_mode", [](Datagram& r) { r[0] = (0 << 6) | (4 << 3) | 3; }, SntpError::kNotServerMode},
    {"leap_alarm", [](Datagram& r) { r[0] = (3 << 6) | (4 << 3) | 4; }, SntpError::kLeapAlarm},
    {"stratum_0", [](Datagram& r) { r[1] = 0; }, SntpError::kStratumOutOfRange},
    {"stratum_16", [](Datagram& r) { r[1] = 16; }, SntpError::kStratumOutOfRange},
    {"zero_transmit", [](Datagram& r) { std::fill(r.begin() + 40, r.begin() + 48, 0); },
     SntpError::kTransmitZero},
    {"wrong_originate", [](Datagram& r) { r[31] ^= 1; }, SntpError::kOriginateMismatch},
};

class SntpRejectTest : public SntpClientTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(SntpRejectTest, ReplyIsRefusedAndNamesTheBrokenRule) {
  SntpTestServer server([](auto request) {
    Datagram spoilt = GoodReply(request, 3.0, 0.0);
    GetParam().spoil(spoilt);
    return spoilt;
  });
  reply.Stratum = -1;

  EXPECT_FALSE(QueryLoopback(server.Port()));
  EXPECT_EQ(client.LastError(), GetParam().expected) << client.LastErrorText();
  EXPECT_TRUE(IsRejectedReply(client.LastError()));
  EXPECT_EQ(reply.Stratum, -1) << "a refused reply fills nothing";
}

INSTANTIATE_TEST_SUITE_P(Step, SntpRejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SntpClientTest, SilentServerTimesOut) {
  SntpTestServer server([](auto) { return std::optional<Datagram>(); });
  client.TimeoutMs = 200;

  EXPECT_FALSE(QueryLoopback(server.Port()));
  EXPECT_EQ(client.LastError(), SntpError::kTimedOut);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(SntpClientTest, NobodyListeningFailsOnReceive) {
  client.TimeoutMs = 2000;
  EXPECT_FALSE(QueryLoopback(testing::UnusedUdpPort()));
  // Loopback reports the closed port at once, and the receive gives the cause.
  EXPECT_EQ(client.LastError(), SntpError::kReceiveFailed) << client.LastErrorText();
  EXPECT_NE(client.LastErrorText().find("refused"), std::string::npos) << client.LastErrorText();
}

TEST_F(SntpClientTest, UnknownHostIsNameNotFound) {
  EXPECT_FALSE(client.Query("no-such-host.invalid", reply, 123));
  EXPECT_EQ(client.LastError(), SntpError::kNameNotFound);
  EXPECT_NE(client.LastErrorText().find("no-such-host.invalid"), std::string::npos);
}

TEST_F(SntpClientTest, SetSystemClockHandsTheStampOverAsUtc) {
  const NtpStamp stamp = NtpStamp::FromSystemTime({2016, 12, 0, 5, 15, 6, 7, 890});
  EXPECT_TRUE(client.SetSystemClock(stamp));
  ASSERT_EQ(setter.requests.size(), 1u);
  const SystemTime& set = setter.requests[0];
  EXPECT_EQ((std::array{set.year, set.month, set.day_of_week, set.day, set.hour, set.minute,
                        set.second, set.milliseconds}),
            (std::array{2016, 12, 1, 5, 15, 6, 7, 890}));
}

TEST_F(SntpClientTest, RefusedClockSettingIsReported) {
  setter.error = EPERM;
  EXPECT_FALSE(client.SetSystemClock(NtpStamp(3689939160, 0)));
  EXPECT_EQ(client.LastError(), SntpError::kClockNotPermitted);

  setter.error = EINVAL;
  EXPECT_FALSE(client.SetSystemClock(NtpStamp(3689939160, 0)));
  EXPECT_EQ(client.LastError(), SntpError::kClockRefused);
}

}  // namespace
}  // namespace orvalin
