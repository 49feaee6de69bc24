#include "host_platform.h"

#include <filesystem>

#include "platform/linux/clock_setter_linux.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/udp_socket_posix.h"

namespace orvalin::sntp_tool {

std::unique_ptr<UdpSocketFactory> MakeSocketFactory() {
  return std::make_unique<posix::UdpSocketFactoryPosix>();
}

std::unique_ptr<Clock> MakeClock() {
  return std::make_unique<posix::SystemClockPosix>();
}

std::unique_ptr<ClockSetter> MakeClockSetter() {
  return std::make_unique<posix::ClockSetterLinux>();
}

std::string ClockPermissionHint(const char* argv0) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return "grant it once with: sudo setcap cap_sys_time+p " +
         (error ? std::string(argv0) : self.string());
}

}  // namespace orvalin::sntp_tool
