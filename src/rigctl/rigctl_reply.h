// The rig-control protocol's answer to one request, in the default or the extended form.
// Pure.
#pragma once

#include <string>
#include <vector>

#include "rigctl/rigctl_request.h"

namespace orvalin {

// Hamlib's error codes as the protocol carries them ("RPRT -n").
namespace rigctl_error {
inline constexpr int kOk = 0;
inline constexpr int kInvalid = -1;         // an argument out of range or unreadable
inline constexpr int kNotImplemented = -4;  // a command this server does not serve
inline constexpr int kTimeout = -5;         // the radio did not answer in time
inline constexpr int kIo = -6;              // the command could not go to the radio
inline constexpr int kRejected = -9;        // refused: someone else holds the transmitter
inline constexpr int kNotAvailable = -11;   // a level or value the radio does not offer
}  // namespace rigctl_error

struct RigctlResult {
  int code = rigctl_error::kOk;
  std::vector<std::string> values;  // of a get, in the order of the entry's keys
  bool raw = false;                 // values[0] is a whole block (the state dump)
  // The default form ends with the report after the values too, as Hamlib's clients read
  // the lock state.
  bool report_after_values = false;
};

// The answer to `request` on a line with `separator` (RigctlLine::separator).
std::string FormatRigctlReply(const RigctlRequest& request, char separator,
                              const RigctlResult& result);

}  // namespace orvalin
