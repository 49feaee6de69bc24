// Sets CLOCK_REALTIME with CAP_SYS_TIME raised in the effective set only for the call.
// The capability must be in the permitted set (granted once with
// `setcap cap_sys_time+p`); without it the setting fails with EPERM and nothing changes.
// Capabilities are per thread: only the calling thread holds it, and only briefly.
#pragma once

#include "platform/clock_setter.h"

namespace orvalin::posix {

class ClockSetterLinux : public ClockSetter {
 public:
  bool SetUtc(const SystemTime& time) override;
  int LastError() const override { return last_error_; }

 private:
  int last_error_ = 0;
};

}  // namespace orvalin::posix
