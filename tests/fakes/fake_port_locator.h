// Port numbers to made-up device paths: "/dev/fake<N>".
#pragma once

#include <string>

#include "platform/port_locator.h"

namespace orvalin::testing {

class FakePortLocator : public PortLocator {
 public:
  std::string DevicePath(int com) const override { return "/dev/fake" + std::to_string(com); }
  std::string Describe(int com) const override { return "→ " + DevicePath(com); }
};

}  // namespace orvalin::testing
