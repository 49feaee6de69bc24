// The clock's health as a test sets it.
#pragma once

#include "platform/clock_health.h"

namespace orvalin::testing {

class FakeClockHealth : public ClockHealth {
 public:
  ClockHealthReading Read() const override {
    ++reads;
    return reading;
  }
  ClockHealthReading reading{true, true, 400, 16000, "chrony"};
  mutable int reads = 0;
};

}  // namespace orvalin::testing
