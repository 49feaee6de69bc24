#include "platform/linux/clock_setter_linux.h"

#include <sys/capability.h>
#include <time.h>

#include <cerrno>
#include <memory>

namespace orvalin::posix {

namespace {

struct CapDeleter {
  void operator()(_cap_struct* caps) const { cap_free(caps); }
};
using CapState = std::unique_ptr<_cap_struct, CapDeleter>;

// The calendar fields as a time since the epoch; false for a record no clock could hold.
bool ToTimespec(const SystemTime& t, timespec& out) {
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60 || t.milliseconds < 0 ||
      t.milliseconds > 999) {
    return false;
  }
  tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  out.tv_sec = ::timegm(&fields);
  out.tv_nsec = static_cast<long>(t.milliseconds) * 1000000L;
  return true;
}

bool SetEffective(_cap_struct* caps, cap_flag_value_t value) {
  const cap_value_t wanted[] = {CAP_SYS_TIME};
  return cap_set_flag(caps, CAP_EFFECTIVE, 1, wanted, value) == 0 && cap_set_proc(caps) == 0;
}

}  // namespace

bool ClockSetterLinux::SetUtc(const SystemTime& time) {
  timespec target{};
  if (!ToTimespec(time, target)) {
    last_error_ = EINVAL;
    return false;
  }
  const CapState caps(cap_get_proc());
  if (!caps) {
    last_error_ = errno;
    return false;
  }
  cap_flag_value_t permitted = CAP_CLEAR;
  if (cap_get_flag(caps.get(), CAP_SYS_TIME, CAP_PERMITTED, &permitted) != 0 ||
      permitted != CAP_SET) {
    last_error_ = EPERM;
    return false;
  }
  if (!SetEffective(caps.get(), CAP_SET)) {
    last_error_ = errno;
    (void)SetEffective(caps.get(), CAP_CLEAR);
    return false;
  }
  const bool set = ::clock_settime(CLOCK_REALTIME, &target) == 0;
  last_error_ = set ? 0 : errno;
  // Dropped again whether or not the clock took the time.
  (void)SetEffective(caps.get(), CAP_CLEAR);
  return set;
}

}  // namespace orvalin::posix
