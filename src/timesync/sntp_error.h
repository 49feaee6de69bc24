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
  // A reply that arrived but was refused, one value per check.
  kTooShort,
  kNotServerMode,
  kLeapAlarm,
  kStratumOutOfRange,
  kTransmitZero,
  kOriginateMismatch,
  // Setting the clock.
  kClockNotPermitted,
  kClockRefused,
};

// A short English phrase for messages, e.g. "stratum outside 1..15".
const char* SntpErrorText(SntpError error);
// True for the failures of a reply that arrived and was refused.
bool IsRejectedReply(SntpError error);

}  // namespace orvalin
