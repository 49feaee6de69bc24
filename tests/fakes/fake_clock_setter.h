// A clock setter that records what it was asked to set and never touches the clock.
#pragma once

#include <vector>

#include "platform/clock_setter.h"

namespace orvalin::testing {

class FakeClockSetter : public ClockSetter {
 public:
  bool SetUtc(const SystemTime& time) override {
    requests.push_back(time);
    return error == 0;
  }
  int LastError() const override { return error; }

  std::vector<SystemTime> requests;
  int error = 0;  // an errno value to refuse with; 0 accepts
};

}  // namespace orvalin::testing
