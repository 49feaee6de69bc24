// The clock's health in the operator's words, for the status line: whether the kernel
// counts the clock as synchronised, by which service, its estimated error, and the age of
// the program's own SNTP setting when its worker runs. A clock that is not synchronised
// gets a warning, because the Doppler figures and the digital modes depend on it (1 s of
// error is 1.6 Hz of Doppler at 10 GHz; the WSJT modes need the clock within about 1 s).
// Pure: no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock_health.h"

namespace orvalin {

struct OwnTimeSync {
  bool running = false;  // the program's time-sync worker runs
  // When it last set the clock (UTC seconds); none yet in this run.
  std::optional<std::int64_t> last_set_utc;
};

// "Clock synchronised (chrony), error ±0.4 ms", "Clock NOT synchronised — Doppler and
// WSJT timing may be off: ...". `now_utc` gives the own setting's age.
std::string ClockHealthText(const ClockHealthReading& reading, const OwnTimeSync& own,
                            std::int64_t now_utc);

// True when the text warns: the operator should look at the clock.
bool ClockNeedsAttention(const ClockHealthReading& reading);

}  // namespace orvalin
