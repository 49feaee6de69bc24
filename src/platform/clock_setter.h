// Sets the system clock. The real one raises the clock privilege only around the call.
// Tests always use a fake: nothing in the test suite may step the machine's clock.
#pragma once

namespace orvalin {

// UTC calendar time as the time client hands it over.
struct SystemTime {
  int year, month, day_of_week, day, hour, minute, second, milliseconds;
};

class ClockSetter {
 public:
  virtual ~ClockSetter() = default;
  // True when the clock was set. On false, LastError() says why (an errno value).
  virtual bool SetUtc(const SystemTime& time) = 0;
  virtual int LastError() const = 0;
};

}  // namespace orvalin
