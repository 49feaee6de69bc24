// Whether this machine's clock is kept right, as the kernel and the running services say.
// Reading only: nothing here sets, steps or slews the clock.
#pragma once

#include <string>

namespace orvalin {

struct ClockHealthReading {
  bool known = false;           // the kernel answered; nothing below means anything otherwise
  bool synchronised = false;    // the kernel's "unsynchronised" flag is clear
  long estimated_error_us = 0;  // the kernel's estimate of the clock's error
  long maximum_error_us = 0;    // and its bound
  // The time service found running: "chrony", "systemd-timesyncd", "ntpd", "Windows Time";
  // empty for none.
  std::string service;
  // Whether estimated_error_us means anything: Windows gives no estimate of the error.
  bool error_known = true;
};

class ClockHealth {
 public:
  virtual ~ClockHealth() = default;
  // A few file reads and one system call: not for every tick, fine every half minute.
  virtual ClockHealthReading Read() const = 0;
};

}  // namespace orvalin
