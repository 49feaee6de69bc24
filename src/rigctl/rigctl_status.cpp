#include "rigctl/rigctl_status.h"

#include <algorithm>
#include <string>

namespace orvalin {
namespace {

// The forms of the IPv6 loopback a person writes: "::1" and its zeros spelt out.
bool IsIpv6Loopback(std::string_view address) {
  if (address == "::1")
    return true;
  std::string compact;
  for (const char c : address) {
    if (c != '0' && c != ':')
      compact += c;
  }
  const auto groups = std::ranges::count(address, ':');
  return compact == "1" && address.ends_with(":1") && groups == 7;
}

}  // namespace

bool IsLoopbackAddress(std::string_view address) {
  for (const std::string_view mapped : {"::ffff:", "::FFFF:"}) {
    if (address.starts_with(mapped))
      address.remove_prefix(mapped.size());
  }
  return address.starts_with("127.") || IsIpv6Loopback(address);
}

std::string RigctlStatusText(const RigctlStatus& status) {
  if (status.port == 0)
    return {};
  std::string text = "Rig-control port " + std::to_string(status.port) + ": ";
  if (!status.error.empty())
    return text + "cannot listen on " + status.address + " (" + status.error + ")";
  if (status.clients == 0)
    text += "no clients";
  else
    text += std::to_string(status.clients) + (status.clients == 1 ? " client" : " clients");
  if (!status.ptt_holder.empty())
    text += "; transmitter keyed by " + status.ptt_holder;
  if (!IsLoopbackAddress(status.address))
    text += "; open to the network on " + status.address + ", no password";
  return text;
}

}  // namespace orvalin
