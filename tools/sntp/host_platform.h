// The platform objects orvalin-sntp works through, from the layer of the system it is
// built for (host_platform_posix.cpp on Linux, host_platform_win32.cpp on Windows).
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/clock_setter.h"
#include "platform/udp_socket.h"

namespace orvalin::sntp_tool {

std::unique_ptr<UdpSocketFactory> MakeSocketFactory();
std::unique_ptr<Clock> MakeClock();
std::unique_ptr<ClockSetter> MakeClockSetter();
// What the operator does so that the program may set the clock, for `argv0`.
std::string ClockPermissionHint(const char* argv0);

}  // namespace orvalin::sntp_tool
