// Maps the port number of the settings to a device path: a symbolic link "Com<N>" in the
// settings folder when one exists, otherwise /dev/ttyUSB<N-1>.
#pragma once

#include <string>

namespace orvalin {

class PortLocator {
 public:
  virtual ~PortLocator() = default;
  // The device to open for port number `com` (1 = first).
  virtual std::string DevicePath(int com) const = 0;
  // For the operator: e.g. "→ /dev/ttyUSB0" or "→ …/Com1 → /dev/pts/3 (missing)".
  virtual std::string Describe(int com) const = 0;
};

}  // namespace orvalin
