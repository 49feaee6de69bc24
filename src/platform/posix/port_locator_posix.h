// Port numbers to devices: a symbolic link "Com<N>" in the settings folder names the
// device of port N (a USB adapter by its stable /dev/serial/by-id name, or a simulator's
// pseudo-terminal); without one, port N is /dev/ttyUSB<N-1>.
#pragma once

#include <string>

#include "platform/port_locator.h"

namespace orvalin::posix {

class PortLocatorPosix : public PortLocator {
 public:
  // `folder`: where the Com<N> links live, normally SettingsFolder().
  explicit PortLocatorPosix(std::string folder) : folder_(std::move(folder)) {}

  // Port numbers below 1 name no device: the empty path, which no open accepts.
  std::string DevicePath(int com) const override;
  // "→ /dev/ttyUSB0", "→ /home/op/.config/Q7zrv_Orvalin/Com1 → /dev/pts/3 (missing)".
  std::string Describe(int com) const override;
  // A link's target as the link holds it (one step: a by-id name stays a by-id name).
  PortRoute Route(int com) const override;

 private:
  std::string LinkPath(int com) const;
  std::string folder_;
};

}  // namespace orvalin::posix
