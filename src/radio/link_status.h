// The state of the link to the K3 as plain data, and the words the operator reads for it
// on the status line, in the CAT trace and on standard error. Pure: no I/O.
#pragma once

#include <string>

#include "platform/port_locator.h"
#include "platform/serial_port.h"

namespace orvalin {

enum class LinkCondition {
  kOpenFailed,  // the port could not be opened: `error` says why; retried
  kWaiting,     // open, no answer yet
  kAnswering,   // the K3 answered within the watch's time
  kSilent,      // open, but no answer for `silent_seconds`
  kLost,        // the device went away (unplugged, switched off); retried
};

struct LinkStatus {
  LinkCondition condition = LinkCondition::kOpenFailed;
  PortRoute route;
  int com = 0;
  int baud = 0;
  OpenError error;         // with kOpenFailed
  int silent_seconds = 0;  // with kSilent
};

// "K3 on /dev/ttyUSB0 (Com1), 38400 baud, answering", "Cannot open /dev/ttyUSB0:
// permission denied — add your user to the dialout group and log in again", ...
std::string LinkStatusText(const LinkStatus& status);

}  // namespace orvalin
