#include "rigctl/rigctl_status.h"

namespace orvalin {

std::string RigctlStatusText(const RigctlStatus& status) {
  if (status.port == 0)
    return {};
  std::string text = "Rig-control port " + std::to_string(status.port) + ": ";
  if (!status.error.empty())
    return text + "cannot listen on " + status.address + " (" + status.error + ")";
  if (status.clients == 0)
    return text + "no clients";
  return text + std::to_string(status.clients) + (status.clients == 1 ? " client" : " clients");
}

}  // namespace orvalin
