#include "host_platform.h"

#include "platform/win32/clock_setter_win32.h"
#include "platform/win32/system_clock_win32.h"
#include "platform/win32/udp_socket_win32.h"

namespace orvalin::sntp_tool {

std::unique_ptr<UdpSocketFactory> MakeSocketFactory() {
  return std::make_unique<win32::UdpSocketFactoryWin32>();
}

std::unique_ptr<Clock> MakeClock() {
  return std::make_unique<win32::SystemClockWin32>();
}

std::unique_ptr<ClockSetter> MakeClockSetter() {
  return std::make_unique<win32::ClockSetterWin32>();
}

std::string ClockPermissionHint(const char* /*argv0*/) {
  return "the clock needs the system-time privilege: run it from a command prompt started "
         "with \"Run as administrator\"";
}

}  // namespace orvalin::sntp_tool
