// Port numbers to Windows COM ports: port N is "\\.\COMN" (the prefix reaches COM10 and
// above too).
#pragma once

#include "platform/port_locator.h"

namespace orvalin::win32 {

class PortLocatorWin32 : public PortLocator {
 public:
  // Port numbers below 1 name no device: the empty path, which no open accepts.
  std::string DevicePath(int com) const override;
  // "→ COM3", or "→ COM3 (missing)" when Windows knows no such port.
  std::string Describe(int com) const override;
};

}  // namespace orvalin::win32
