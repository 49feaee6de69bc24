// Sets the system clock with SetSystemTime, holding the system-time privilege
// (SeSystemtimePrivilege) only around the call. A standard user's process does not have
// the privilege at all: the program must be started "as administrator" for it.
#pragma once

#include "platform/clock_setter.h"

namespace orvalin::win32 {

// True when this process's token holds the privilege (enabled or not), so that a set
// can succeed. Changes nothing.
bool HoldsClockPrivilege();

class ClockSetterWin32 : public ClockSetter {
 public:
  bool SetUtc(const SystemTime& time) override;
  // An errno value, as the interface has it: EPERM without the privilege (not started as
  // administrator), EINVAL for a time Windows refuses, EIO otherwise.
  int LastError() const override { return last_error_; }

 private:
  int last_error_ = 0;
};

}  // namespace orvalin::win32
