#include "platform/posix/port_locator_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace orvalin::posix {

namespace {

constexpr const char* kArrow = "\u2192 ";
constexpr const char* kMissing = " (missing)";

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string LinkTarget(const std::string& link) {
  char target[4096];
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string PortLocatorPosix::LinkPath(int com) const {
  return folder_ + "/Com" + std::to_string(com);
}

std::string PortLocatorPosix::DevicePath(int com) const {
  if (com < 1)
    return {};
  const std::string link = LinkPath(com);
  if (IsLink(link))
    return link;
  return "/dev/ttyUSB" + std::to_string(com - 1);
}

PortRoute PortLocatorPosix::Route(int com) const {
  const std::string device = DevicePath(com);
  if (!device.empty() && IsLink(device))
    return {device, LinkTarget(device), true};
  return {device, device, false};
}

std::string PortLocatorPosix::Describe(int com) const {
  const std::string device = DevicePath(com);
  if (device.empty())
    return std::string(kArrow) + "(no port)";
  // A link always sits in the settings folder: its name says enough, and the text has to
  // fit beside the port box.
  std::string text = kArrow;
  if (IsLink(device)) {
    text += "\u2026/" + std::filesystem::path(device).filename().string() + " " + kArrow +
            LinkTarget(device);
  } else {
    text += device;
  }
  if (!Exists(device))
    text += kMissing;
  return text;
}

}  // namespace orvalin::posix
