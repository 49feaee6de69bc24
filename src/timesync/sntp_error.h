// Why a time query or a clock setting failed, as the time client reports it.
#pragma once

namespace orvalin {

enum class SntpError {
  kNone,
  // The exchange.
  kNoSocket,
  kNameNotFound,
  kConnectFailed,
  kSendFailed,
  kTimedOut,  // no reply within the time-out, or the wait itself failed
  kReceiveFailed,
  kStopped,  // the client was stopped before the reply came
  // A reply that arrived but was refused, one value per check of sntp_reply_checks.h, in
  // the order they are made.
  kTooShort,
  kNotServerMode,
  kLeapAlarm,
  kStratumOutOfRange,
  kReferenceZero,
  kReceiveZero,
  kTransmitZero,
  kOriginateMismatch,
  kTransmitBeforeReceive,
  kDestinationBeforeOriginate,
  kNegativeDelay,
  // Setting the clock.
  kClockNotPermitted,
  kClockRefused,
};

// A short English phrase for messages, e.g. "stratum outside 1..15".
const char* SntpErrorText(SntpError error);
// The name of the check in sntp_reply_checks.h that refused a reply ("StratumInRange"),
// so a message can be ticked off against the rules; "" for the other failures.
const char* SntpCheckName(SntpError error);
// True for the failures of a reply that arrived and was refused.
bool IsRejectedReply(SntpError error);

}  // namespace orvalin
