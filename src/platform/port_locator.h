// Maps the port number of the settings to a device path: a symbolic link "Com<N>" in the
// settings folder when one exists, otherwise /dev/ttyUSB<N-1>.
#pragma once

#include <string>

namespace orvalin {

// Where a port number leads, for the operator's status line.
struct PortRoute {
  std::string device;         // what Open is given: the ComN link, or the device itself
  std::string shown;          // the device the operator knows: the link's target, or `device`
  bool through_link = false;  // a ComN link names it
};

class PortLocator {
 public:
  virtual ~PortLocator() = default;
  // The device to open for port number `com` (1 = first).
  virtual std::string DevicePath(int com) const = 0;
  // For the operator: e.g. "→ /dev/ttyUSB0" or "→ …/Com1 → /dev/pts/3 (missing)".
  virtual std::string Describe(int com) const = 0;
  // DevicePath and what it leads to. Locators without links give the path twice.
  virtual PortRoute Route(int com) const { return {DevicePath(com), DevicePath(com), false}; }
};

}  // namespace orvalin
