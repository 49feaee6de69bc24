// What lives only while the program runs: never stored, set by the settings load and the
// operator's buttons, used on the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace orvalin {

struct RuntimeState {
  bool DopplerSyncOn = false;  // the main window's Doppler Sync box
  // NTPEnabled is "YES" at load; the setup dialog's box changes it, and its Save stores it.
  // The time-sync worker is started or not by it at the start only.
  bool NTPSyncOn = false;
  std::string NTPServerBase;        // the NTP pool: servers "0.<base>" to "<count - 1>.<base>"
  std::int32_t NTPServerCount = 0;  // set by the load
};

}  // namespace orvalin
