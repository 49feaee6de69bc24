// The clock's health on Linux: adjtimex() with modes 0, which only reads the kernel's
// time-keeping state (the unsynchronised flag, the estimated and maximum error), and the
// time service found running: systemd-timesyncd's "synchronized" flag file, or a
// process named chronyd, ntpd or systemd-timesyncd in /proc.
#pragma once

#include <string>

#include "platform/clock_health.h"

namespace orvalin::posix {

class ClockHealthLinux : public ClockHealth {
 public:
  // `proc` and `run`: where /proc and /run are (tests point them at folders of their own).
  explicit ClockHealthLinux(std::string proc = "/proc", std::string run = "/run")
      : proc_(std::move(proc)), run_(std::move(run)) {}
  ClockHealthReading Read() const override;
  // The service found under `proc` and `run`, without the kernel's figures.
  std::string FindService() const;

 private:
  std::string proc_;
  std::string run_;
};

}  // namespace orvalin::posix
