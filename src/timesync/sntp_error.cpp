#include "timesync/sntp_error.h"

namespace orvalin {

const char* SntpErrorText(SntpError error) {
  switch (error) {
    case SntpError::kNone:
      return "no error";
    case SntpError::kNoSocket:
      return "cannot create a socket";
    case SntpError::kNameNotFound:
      return "host name not found";
    case SntpError::kConnectFailed:
      return "cannot connect";
    case SntpError::kSendFailed:
      return "cannot send the request";
    case SntpError::kTimedOut:
      return "no answer";
    case SntpError::kReceiveFailed:
      return "cannot receive the reply";
    case SntpError::kStopped:
      return "stopped before the answer came";
    case SntpError::kTooShort:
      return "reply shorter than 48 bytes";
    case SntpError::kNotServerMode:
      return "reply not in server mode";
    case SntpError::kLeapAlarm:
      return "server clock not synchronised (leap indicator 3)";
    case SntpError::kStratumOutOfRange:
      return "stratum outside 1..15";
    case SntpError::kReferenceZero:
      return "reference time stamp is zero (server clock never set)";
    case SntpError::kReceiveZero:
      return "receive time stamp is zero";
    case SntpError::kTransmitZero:
      return "transmit time stamp is zero";
    case SntpError::kOriginateMismatch:
      return "originate time stamp differs from the request";
    case SntpError::kTransmitBeforeReceive:
      return "reply sent before the request arrived (T3 < T2)";
    case SntpError::kDestinationBeforeOriginate:
      return "local clock went back during the query (T4 < T1)";
    case SntpError::kNegativeDelay:
      return "server held the request longer than the round trip took";
    case SntpError::kClockNotPermitted:
      return "no permission to set the clock";
    case SntpError::kClockRefused:
      return "the clock refused the time";
  }
  return "unknown error";
}

const char* SntpCheckName(SntpError error) {
  switch (error) {
    case SntpError::kTooShort:
      return "IsLongEnough";
    case SntpError::kNotServerMode:
      return "IsServerMode";
    case SntpError::kLeapAlarm:
      return "LeapNotAlarm";
    case SntpError::kStratumOutOfRange:
      return "StratumInRange";
    case SntpError::kReferenceZero:
      return "ReferenceNonZero";
    case SntpError::kReceiveZero:
      return "ReceiveNonZero";
    case SntpError::kTransmitZero:
      return "TransmitNonZero";
    case SntpError::kOriginateMismatch:
      return "OriginateMatches";
    case SntpError::kTransmitBeforeReceive:
      return "TransmitNotBeforeReceive";
    case SntpError::kDestinationBeforeOriginate:
      return "DestinationNotBeforeOriginate";
    case SntpError::kNegativeDelay:
      return "DelayNotNegative";
    default:
      return "";
  }
}

bool IsRejectedReply(SntpError error) {
  return error >= SntpError::kTooShort && error <= SntpError::kNegativeDelay;
}

}  // namespace orvalin
