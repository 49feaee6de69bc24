// The --panel named pipe of orvalin-k3sim: front-panel lines (panel_action.h) from any
// writer, e.g. `echo "vfo-a +25" > FIFO`, each handed to the simulator. A bad line is
// named on standard error and skipped.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "k3sim/k3_simulator.h"
#include "platform/posix/wakeable_descriptor.h"

namespace orvalin::k3sim {

class PanelFifo {
 public:
  PanelFifo() = default;
  ~PanelFifo() { Stop(); }
  PanelFifo(const PanelFifo&) = delete;
  PanelFifo& operator=(const PanelFifo&) = delete;

  // Makes `path` a named pipe (an existing one is reused, any other file refused) and
  // reads it on a thread of its own. False, with `error`, when that cannot be done.
  bool Start(const std::string& path, K3Simulator& simulator, std::string& error);
  // Joins the thread and removes the pipe. Safe to call twice.
  void Stop();

 private:
  void Run(K3Simulator& simulator);

  posix::WakeableDescriptor fifo_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::string path_;
};

}  // namespace orvalin::k3sim
