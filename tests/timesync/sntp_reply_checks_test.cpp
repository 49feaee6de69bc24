// The rules of sntp_reply_checks.h, one row per case: the stamps of the exchange are set
// by seconds relative to T1, the header spoilt where a case says so.
#include "timesync/sntp_reply_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "sntp_test_server.h"
#include "timesync/sntp_packet.h"

namespace orvalin {
namespace {

using testing::Datagram;

// 2026-06-01 00:00:00 UTC.
constexpr NtpStamp kT1(3989260800, 0);
// 300 s before the 2036 wrap.
constexpr NtpStamp kT1BeforeWrap(4294966996, 0);

struct CheckCase {
  const char* name;
  NtpStamp sent;      // T1
  double offset;      // T2 - T1
  double hold;        // T3 - T2
  double round_trip;  // T4 - T1
  std::function<void(Datagram&)> spoil;
  SntpError expected;
};

void ZeroStamp(Datagram& reply, std::size_t offset) {
  std::fill(reply.begin() + static_cast<long>(offset),
            reply.begin() + static_cast<long>(offset) + 8, 0);
}

const CheckCase kCheckCases[] = {
    {"good_reply", kT1, 0.5, 0.001, 0.030, nullptr, SntpError::kNone},
    {"server_in_2076", kT1, 1577923200.0, 0.0, 0.030, nullptr, SntpError::kNone},
    {"server_in_1990", kT1, -1136073600.0, 0.0, 0.030, nullptr, SntpError::kNone},
    {"hold_across_the_2036_wrap", kT1BeforeWrap, 299.999, 0.002, 0.030, nullptr, SntpError::kNone},
    {"round_trip_across_the_2036_wrap", kT1BeforeWrap, 0.0, 0.0, 400.0, nullptr, SntpError::kNone},
    {"reference_zero", kT1, 0.5, 0.0, 0.030, [](Datagram& r) { ZeroStamp(r, kReferenceOffset); },
     SntpError::kReferenceZero},
    {"receive_zero", kT1, 0.5, 0.0, 0.030, [](Datagram& r) { ZeroStamp(r, kReceiveOffset); },
     SntpError::kReceiveZero},
    {"transmit_zero", kT1, 0.5, 0.0, 0.030, [](Datagram& r) { ZeroStamp(r, kTransmitOffset); },
     SntpError::kTransmitZero},
    {"transmit_before_receive", kT1, 0.5, -1.0, 0.030, nullptr, SntpError::kTransmitBeforeReceive},
    {"transmit_a_millisecond_before_receive", kT1, 0.5, -0.001, 0.030, nullptr,
     SntpError::kTransmitBeforeReceive},
    {"destination_before_originate", kT1, 0.5, 0.0, -0.5, nullptr,
     SntpError::kDestinationBeforeOriginate},
    {"held_longer_than_the_round_trip", kT1, 0.5, 1.0, 0.030, nullptr, SntpError::kNegativeDelay},
    {"held_beyond_the_tolerance", kT1, 0.5, 0.033, 0.030, nullptr, SntpError::kNegativeDelay},
    {"held_within_the_tolerance", kT1, 0.5, 0.0315, 0.030, nullptr, SntpError::kNone},
    {"decades_between_receive_and_transmit", kT1, -3.0e9 / 2, 3.0e9 / 2, 0.030, nullptr,
     SntpError::kNegativeDelay},
};

class SntpReplyCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SntpReplyCheckTest, NamesTheFirstBrokenRule) {
  const CheckCase& c = GetParam();
  Datagram reply = testing::GoodReply(BuildSntpRequest(c.sent), c.offset, c.hold);
  if (c.spoil)
    c.spoil(reply);

  const SntpError verdict = CheckSntpReply(reply, c.sent, c.sent.AddSeconds(c.round_trip));

  EXPECT_EQ(verdict, c.expected) << SntpErrorText(verdict);
  if (c.expected != SntpError::kNone) {
    EXPECT_STRNE(SntpCheckName(verdict), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Rule, SntpReplyCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin
