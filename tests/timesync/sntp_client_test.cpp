#include "timesync/sntp_client.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>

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
  posix::UdpSocketFactoryPosix sockets;
  CSNTPClient client{sockets, clock, setter};
  SntpReply reply;
};

// A clock that moves on by a second at every reading, so T4 comes a second after T1.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(UtcNow start) { clock_.now = start; }
  UtcNow NowUtc() const override {
    const UtcNow now = clock_.now;
    clock_.AdvanceMs(1000);
    return now;
  }
  LocalDateTime NowLocal() const override { return clock_.NowLocal(); }

 private:
  mutable testing::FakeClock clock_;
};

TEST_F(SntpClientTest, GoodReplyGivesTheOffsetAndAllStamps) {
  SteppingClock stepping(clock.now);
  CSNTPClient stepping_client{sockets, stepping, setter};
  SntpTestServer server([](auto request) { return GoodReply(request, 10.25, 0.5); });
  ASSERT_TRUE(stepping_client.Query("127.0.0.1", reply, server.Port()))
      << stepping_client.LastErrorText();

  const NtpStamp sent = NtpStamp::Now(clock);
  EXPECT_EQ(reply.Stratum, 2);
  EXPECT_EQ(reply.LeapIndicator, 0);
  EXPECT_EQ(reply.OriginateStamp, sent);
  EXPECT_EQ(reply.DestinationStamp, sent.AddSeconds(1.0));
  EXPECT_NEAR(reply.ReceiveStamp.SecondsSince(sent), 10.25, 1e-6);
  EXPECT_NEAR(reply.TransmitStamp.SecondsSince(sent), 10.75, 1e-6);
  // ((T2 - T1) + (T3 - T4)) / 2 = (10.25 + 9.75) / 2.
  EXPECT_NEAR(reply.ClockOffset, 10.0, 1e-6);
  // (T4 - T1) - (T3 - T2) = 1 - 0.5.
  EXPECT_NEAR(RoundTripDelay(reply), 0.5, 1e-6);
  EXPECT_EQ(reply.ServerAddress, "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(stepping_client.LastError(), SntpError::kNone);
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
    // T3 a second before T2 (the fake clock stands still, so T4 = T1).
    {"transmit_before_receive",
     [](Datagram& r) {
       const auto t2 = NtpStamp::FromNetwork(std::span<const std::uint8_t, 8>(r.data() + 32, 8));
       testing::PutStamp(r, 40, t2.AddSeconds(-1.0));
     },
     SntpError::kTransmitBeforeReceive},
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
  EXPECT_NE(client.LastErrorText().find(SntpCheckName(GetParam().expected)), std::string::npos)
      << client.LastErrorText();
  EXPECT_EQ(reply.Stratum, -1) << "a refused reply fills nothing";
}

INSTANTIATE_TEST_SUITE_P(Step, SntpRejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A server whose clock reads `server_time`, asked at 2026-06-01 00:00:00 on the local
// clock: the offset is the true distance between the two, whichever era the server's
// stamps fall in (RFC 5905: each is read within 68 years of ours).
struct EraCase {
  const char* name;
  NtpStamp server_time;
  double offset;
};

const EraCase kEraCases[] = {
    {"same_day", NtpStamp::FromSystemTime({2026, 6, 0, 1, 0, 0, 30, 0}), 30.0},
    {"server_in_2076", NtpStamp::FromSystemTime({2076, 6, 0, 1, 0, 0, 0, 0}), 1577923200.0},
    {"server_in_1990", NtpStamp::FromSystemTime({1990, 6, 0, 1, 0, 0, 0, 0}), -1136073600.0},
    // Seconds 10 of the first era: read, as RFC 4330 reads it, as 2036-02-07 06:28:26.
    {"stamp_of_1900_is_read_after_2036", NtpStamp(10, 0), 4294967306.0 - 3989260800.0},
};

class SntpEraTest : public SntpClientTest, public ::testing::WithParamInterface<EraCase> {};

TEST_P(SntpEraTest, OffsetIsTheTrueDistance) {
  clock.now = {1780272000, 0};
  SntpTestServer server(
      [](auto request) { return testing::ReplyAt(request, GetParam().server_time); });

  ASSERT_TRUE(QueryLoopback(server.Port())) << client.LastErrorText();
  EXPECT_NEAR(reply.ClockOffset, GetParam().offset, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Era, SntpEraTest, ::testing::ValuesIn(kEraCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SntpClientTest, Ipv6LoopbackRoundTrip) {
  if (!testing::Ipv6LoopbackUsable())
    GTEST_SKIP() << "no ::1 on this machine";
  SntpTestServer server([](auto request) { return GoodReply(request, 2.0, 0.0); },
                        testing::Loopback::kIpv6);

  ASSERT_TRUE(client.Query("::1", reply, server.Port())) << client.LastErrorText();
  EXPECT_NEAR(reply.ClockOffset, 2.0, 1e-6);
  EXPECT_EQ(reply.ServerAddress, "[::1]:" + std::to_string(server.Port()));
}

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

TEST_F(SntpClientTest, StopEndsAWaitAtOnceAndEveryLaterQuery) {
  SntpTestServer server([](auto) { return std::optional<Datagram>(); });
  client.TimeoutMs = 60000;
  std::thread stopper([this, &server] {
    while (server.Requests().empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    client.Stop();
  });

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(QueryLoopback(server.Port()));
  const auto took = std::chrono::steady_clock::now() - start;
  stopper.join();

  EXPECT_EQ(client.LastError(), SntpError::kStopped);
  EXPECT_LT(took, std::chrono::seconds(2)) << "the stop waited for the time-out";
  EXPECT_FALSE(QueryLoopback(server.Port()));
  EXPECT_EQ(client.LastError(), SntpError::kStopped);
  EXPECT_EQ(server.Requests().size(), 1u) << "a stopped client sends nothing";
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

// After the 2036 wrap the stamp's 32-bit seconds start again from 0; the clock is still
// set to the instant near the local clock, not to 1900.
TEST_F(SntpClientTest, SetSystemClockReadsTheStampInTheLocalClocksEra) {
  clock.now = {2085978496 + 3600, 0};  // 2036-02-07 07:28:16 UTC, just past the wrap
  EXPECT_TRUE(client.SetSystemClock(NtpStamp::Now(clock).AddSeconds(60.0)));
  ASSERT_EQ(setter.requests.size(), 1u);
  const SystemTime& set = setter.requests[0];
  EXPECT_EQ((std::array{set.year, set.month, set.day, set.hour, set.minute}),
            (std::array{2036, 2, 7, 7, 29}));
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
