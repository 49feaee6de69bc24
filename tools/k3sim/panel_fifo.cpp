#include "k3sim/panel_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "k3sim/panel_action.h"

namespace orvalin::k3sim {

namespace {

bool IsFifo(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

bool PanelFifo::Start(const std::string& path, K3Simulator& simulator, std::string& error) {
  if (mkfifo(path.c_str(), 0600) != 0 && !(errno == EEXIST && IsFifo(path))) {
    error = errno == EEXIST ? "exists and is not a named pipe" : std::strerror(errno);
    return false;
  }
  // Opened for writing too, so that the pipe never reads as ended between two writers.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    unlink(path.c_str());
    return false;
  }
  fifo_.Attach(fd);
  path_ = path;
  stopping_ = false;
  thread_ = std::thread([this, &simulator] { Run(simulator); });
  return true;
}

void PanelFifo::Stop() {
  stopping_ = true;
  if (thread_.joinable()) {
    fifo_.Wake();
    thread_.join();
  }
  fifo_.Close();
  if (!path_.empty() && IsFifo(path_))
    unlink(path_.c_str());
  path_.clear();
}

void PanelFifo::Run(K3Simulator& simulator) {
  std::array<char, 256> buffer;
  std::string line;
  bool overlong = false;
  while (!stopping_) {
    const ReadResult result = fifo_.Read(buffer);
    if (result.status == ReadStatus::kGone)
      return;
    for (std::size_t i = 0; i < result.count; ++i) {
      const char c = buffer[i];
      if (c != '\n') {
        // Memory stays bounded: a line past the limit is refused whole at its end.
        if (line.size() <= kMaxPanelLine)
          line += c;
        else
          overlong = true;
        continue;
      }
      std::string error;
      const auto action = overlong ? std::nullopt : ParsePanelLine(line, error);
      if (action) {
        // A report the line does not take is gone, as from the radio; the action stands.
        (void)simulator.Operate(*action);
      } else if (!line.empty()) {
        std::fprintf(stderr, "orvalin-k3sim: panel: %s: '%.40s'\n",
                     overlong ? "line too long" : error.c_str(), line.c_str());
      }
      line.clear();
      overlong = false;
    }
  }
}

}  // namespace orvalin::k3sim
