#include "radio/link_status.h"

namespace orvalin {

namespace {

constexpr const char* kDash = " \u2014 ";

std::string PortName(const LinkStatus& status) {
  return status.route.shown + " (Com" + std::to_string(status.com) + ")";
}

// What the open's failure means, and what the operator can do about it.
std::string OpenFailureText(const LinkStatus& status) {
  const std::string com = "Com" + std::to_string(status.com);
  if (status.route.device.empty())
    return "No serial port: port number " + std::to_string(status.com) + " names none" + kDash +
           "choose the port in Setup";
  const std::string head = "Cannot open " + status.route.shown + ": ";
  switch (status.error.kind) {
    case OpenFailure::kMissing:
      return head + "it does not exist (" +
             (status.route.through_link ? "the " + com + " link leads nowhere"
                                        : com + " link missing") +
             ")" + kDash + "is the adapter plugged in and the radio on?";
    case OpenFailure::kNotPermitted:
      return head + "permission denied" + kDash +
             "add your user to the dialout group and log in again";
    case OpenFailure::kBusy:
      return head + "it is used by another program" + kDash +
             "close that program, or its rig control";
    case OpenFailure::kNotATerminal:
      return head + "it is not a serial port" + kDash + "check the " + com + " link";
    case OpenFailure::kSpeedRefused:
      return head + "the speed of " + std::to_string(status.baud) + " baud was refused" + kDash +
             "choose 4800, 9600, 19200 or 38400 in Setup";
    case OpenFailure::kNone:
    case OpenFailure::kOther:
      break;
  }
  return head + (status.error.system_text.empty() ? "it failed" : status.error.system_text);
}

}  // namespace

std::string LinkStatusText(const LinkStatus& status) {
  switch (status.condition) {
    case LinkCondition::kOpenFailed:
      return OpenFailureText(status);
    case LinkCondition::kWaiting:
      return "Waiting for the K3 on " + PortName(status) + ", " + std::to_string(status.baud) +
             " baud";
    case LinkCondition::kAnswering:
      return "K3 on " + PortName(status) + ", " + std::to_string(status.baud) + " baud, answering";
    case LinkCondition::kSilent:
      return "No K3 answer on " + PortName(status) + " for " +
             std::to_string(status.silent_seconds) + " s" + kDash + "is the K3 on, its RS232 at " +
             std::to_string(status.baud) + " baud?";
    case LinkCondition::kLost:
      return "Lost " + PortName(status) + ": the device went away" + kDash +
             "waiting for it to come back";
  }
  return {};
}

}  // namespace orvalin
