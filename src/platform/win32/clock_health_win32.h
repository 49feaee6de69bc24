// The clock's health on Windows, read only: whether the system time is being disciplined
// (GetSystemTimeAdjustmentPrecise, or GetSystemTimeAdjustment before Windows 10), which
// time service runs (the service manager, asked for status only), and the Windows Time
// service's configured type (its Parameters\Type value: "NoSync" keeps nothing). Nothing
// here sets or adjusts anything. Windows has no estimate of the clock's error to give.
#pragma once

#include <functional>
#include <string>

#include "platform/clock_health.h"

namespace orvalin::win32 {

// What Windows says, before it is judged.
struct WindowsClockFacts {
  bool adjustment_known = false;    // the time-adjustment query answered
  bool adjustment_disabled = true;  // no adjustment is applied: nobody disciplines the clock
  // The time service found running, as the operator knows it ("Windows Time", "ntpd");
  // empty for none.
  std::string running_service;
  std::string w32time_type;  // empty when the value is missing or unreadable
};

// The reading those facts give: synchronised while a time service runs and the system
// time is being adjusted, unless the Windows Time service is the one and is set to keep
// nothing.
ClockHealthReading ClockHealthFromFacts(const WindowsClockFacts& facts);

// The facts of this machine.
WindowsClockFacts ReadWindowsClockFacts();

class ClockHealthWin32 : public ClockHealth {
 public:
  // `facts`: where the facts come from (tests give their own).
  explicit ClockHealthWin32(std::function<WindowsClockFacts()> facts = ReadWindowsClockFacts)
      : facts_(std::move(facts)) {}
  ClockHealthReading Read() const override { return ClockHealthFromFacts(facts_()); }

 private:
  std::function<WindowsClockFacts()> facts_;
};

}  // namespace orvalin::win32
