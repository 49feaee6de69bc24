#include "platform/linux/clock_health_linux.h"

#include <sys/timex.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace orvalin::posix {

namespace {

// The process names of the services, as /proc/<pid>/comm gives them (at most 15
// characters), and the names the operator knows them by.
constexpr std::pair<std::string_view, std::string_view> kServices[] = {
    {"chronyd", "chrony"},    {"systemd-timesyn", "systemd-timesyncd"},
    {"ntpd", "ntpd"},         {"ntpsec", "ntpd"},
    {"openntpd", "openntpd"},
};

bool IsProcessFolder(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

std::string CommandName(const std::filesystem::path& folder) {
  std::ifstream comm(folder / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::string ClockHealthLinux::FindService() const {
  std::error_code error;
  // systemd-timesyncd makes this file once it has synchronised the clock.
  if (std::filesystem::exists(std::filesystem::path(run_) / "systemd/timesync/synchronized", error))
    return "systemd-timesyncd";
  for (std::filesystem::directory_iterator it(proc_, error), end; !error && it != end;
       it.increment(error)) {
    if (!IsProcessFolder(*it))
      continue;
    const std::string name = CommandName(it->path());
    for (const auto& [process, service] : kServices) {
      if (name == process)
        return std::string(service);
    }
  }
  return {};
}

ClockHealthReading ClockHealthLinux::Read() const {
  ClockHealthReading reading;
  timex tx{};
  tx.modes = 0;  // read only: never a change to the clock
  const int state = adjtimex(&tx);
  if (state >= 0) {
    reading.known = true;
    reading.synchronised = state != TIME_ERROR && (tx.status & STA_UNSYNC) == 0;
    reading.estimated_error_us = tx.esterror;
    reading.maximum_error_us = tx.maxerror;
  }
  reading.service = FindService();
  return reading;
}

}  // namespace orvalin::posix
