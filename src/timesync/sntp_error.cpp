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
    case SntpError::kTooShort:
      return "reply shorter than 48 bytes";
    case SntpError::kNotServerMode:
      return "reply not in server mode";
    case SntpError::kLeapAlarm:
      return "server clock not synchronised (leap indicator 3)";
    case SntpError::kStratumOutOfRange:
      return "stratum outside 1..15";
    case SntpError::kTransmitZero:
      return "transmit time stamp is zero";
    case SntpError::kOriginateMismatch:
      return "originate time stamp differs from the request";
    case SntpError::kClockNotPermitted:
      return "no permission to set the clock";
    case SntpError::kClockRefused:
      return "the clock refused the time";
  }
  return "unknown error";
}

bool IsRejectedReply(SntpError error) {
  return error >= SntpError::kTooShort && error <= SntpError::kOriginateMismatch;
}

}  // namespace orvalin
