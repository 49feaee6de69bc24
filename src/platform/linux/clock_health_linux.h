// The clock's health on Linux: adjtimex() with modes 0, which only reads the kernel's
// time-keeping state (the unsynchronised flag, the estimated and maximum error), and the
// time service found running: systemd-timesyncd's "synchronized" flag file, or a
// process named chronyd, ntpd or systemd-timesyncd in /proc. A scan of /proc reads every
// process's name, about 80 files here: the process found is checked alone at the next read,
// and when none was found, /proc is scanned again only every kScanEvery reads.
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

  // With the clock watch's read every 30 s, a service started later is named within 5 min.
  static constexpr int kScanEvery = 10;

 private:
  std::string proc_;
  std::string run_;
  // What the latest scan found: the process's folder and its name there (empty: none).
  mutable std::string found_folder_;
  mutable std::string found_name_;
  mutable int reads_since_scan_ = kScanEvery;
};

}  // namespace orvalin::posix
