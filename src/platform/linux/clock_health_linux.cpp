#include "platform/linux/clock_health_linux.h"

#include <fcntl.h>
#include <sys/timex.h>
#include <unistd.h>

#include <array>
#include <filesystem>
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

// The first line of the folder's "comm"; empty when there is none.
std::string CommandName(const std::string& folder) {
  const int fd = ::open((folder + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {};
  std::array<char, 64> buffer{};
  const ssize_t got = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  const std::string_view text(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
  return std::string(text.substr(0, text.find('\n')));
}

std::string_view ServiceOf(std::string_view process) {
  for (const auto& [name, service] : kServices) {
    if (name == process)
      return service;
  }
  return {};
}

}  // namespace

std::string ClockHealthLinux::FindService() const {
  std::error_code error;
  // systemd-timesyncd makes this file once it has synchronised the clock.
  if (std::filesystem::exists(std::filesystem::path(run_) / "systemd/timesync/synchronized", error))
    return "systemd-timesyncd";
  // The process found last time, if it still runs under the same name.
  if (!found_folder_.empty() && CommandName(found_folder_) == found_name_)
    return std::string(ServiceOf(found_name_));
  if (found_folder_.empty() && ++reads_since_scan_ < kScanEvery)
    return {};
  reads_since_scan_ = 0;
  found_folder_.clear();
  found_name_.clear();
  for (std::filesystem::directory_iterator it(proc_, error), end; !error && it != end;
       it.increment(error)) {
    if (!IsProcessFolder(*it))
      continue;
    const std::string folder = it->path().string();
    std::string name = CommandName(folder);
    if (!ServiceOf(name).empty()) {
      found_folder_ = folder;
      found_name_ = std::move(name);
      return std::string(ServiceOf(found_name_));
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
