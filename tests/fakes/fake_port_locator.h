// Port numbers map to /dev/ttyUSB<N-1>; the description names the number it was asked for.
#pragma once

#include <string>

#include "platform/port_locator.h"

namespace orvalin::testing {

class FakePortLocator : public PortLocator {
 public:
  std::string DevicePath(int com) const override { return "/dev/ttyUSB" + std::to_string(com - 1); }
  std::string Describe(int com) const override { return "→ " + DevicePath(com); }
};

}  // namespace orvalin::testing
