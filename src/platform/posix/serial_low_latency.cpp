#include "platform/posix/serial_low_latency.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#if __has_include(<linux/serial.h>)
#include <linux/serial.h>
#endif

namespace orvalin::posix {

#if defined(TIOCGSERIAL) && defined(TIOCSSERIAL) && defined(ASYNC_LOW_LATENCY)

LowLatencyResult RequestLowLatency(int fd) {
  serial_struct serial{};
  if (ioctl(fd, TIOCGSERIAL, &serial) != 0)
    return {LowLatency::kNoSetting, errno};
  if ((serial.flags & ASYNC_LOW_LATENCY) != 0)
    return {LowLatency::kAlreadyOn};
  serial.flags |= ASYNC_LOW_LATENCY;
  if (ioctl(fd, TIOCSSERIAL, &serial) != 0)
    return {LowLatency::kRefused, errno};
  // Some drivers accept the call and drop flags they do not keep: read it back.
  serial_struct now{};
  if (ioctl(fd, TIOCGSERIAL, &now) != 0 || (now.flags & ASYNC_LOW_LATENCY) == 0)
    return {LowLatency::kIgnored};
  return {LowLatency::kSet};
}

#else

LowLatencyResult RequestLowLatency(int /*fd*/) {
  return {LowLatency::kNotOnThisSystem};
}

#endif

std::string DescribeLowLatency(const LowLatencyResult& result) {
  const std::string held_back =
      "; a USB serial adapter may hold the K3's answers back (an FTDI one up to 16 ms)";
  switch (result.outcome) {
    case LowLatency::kSet:
      return "serial line: low latency on";
    case LowLatency::kAlreadyOn:
      return "serial line: low latency was on already";
    case LowLatency::kNoSetting:
      return std::string("serial line: the driver has no low-latency setting (") +
             std::strerror(result.error) + "), as a pseudo-terminal";
    case LowLatency::kRefused:
      return std::string("serial line: the driver refused low latency (") +
             std::strerror(result.error) + ")" + held_back;
    case LowLatency::kIgnored:
      return "serial line: the driver did not keep low latency on" + held_back;
    case LowLatency::kNotOnThisSystem:
      return "serial line: no low-latency setting on this system" + held_back;
  }
  return {};
}

}  // namespace orvalin::posix
