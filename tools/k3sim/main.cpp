// orvalin-k3sim: a K3 on a pseudo-terminal.
#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "k3sim/k3_simulator.h"
#include "k3sim/panel_fifo.h"
#include "k3sim/sim_arguments.h"

#ifndef ORVALIN_VERSION
#define ORVALIN_VERSION "0"
#endif

int main(int argc, char** argv) {
  using namespace orvalin::k3sim;
  const std::string_view program = "orvalin-k3sim";
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Arguments parsed = ParseArguments(args);
  switch (parsed.action) {
    case Action::kHelp:
      std::fputs(Usage(program).c_str(), stdout);
      return 0;
    case Action::kVersion:
      std::printf("%s (Orvalin) %s\n", program.data(), ORVALIN_VERSION);
      return 0;
    case Action::kUsageError:
      std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.data(),
                   parsed.error.c_str(), program.data());
      return 2;
    case Action::kRun:
      break;
  }

  // Block the stop signals before any thread starts, then wait for one here.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  const std::string link = parsed.options.link_path;
  K3Simulator simulator(std::move(parsed.options));
  if (!simulator.Ok()) {
    std::fprintf(stderr, "%s: cannot make the pseudo-terminal%s\n", program.data(),
                 link.empty() ? "" : " or its link");
    return 1;
  }
  if (!simulator.Start()) {
    std::fprintf(stderr, "%s: cannot open the log\n", program.data());
    return 1;
  }
  PanelFifo panel;
  if (!parsed.panel_path.empty()) {
    std::string error;
    if (!panel.Start(parsed.panel_path, simulator, error)) {
      std::fprintf(stderr, "%s: cannot make the panel FIFO %s: %s\n", program.data(),
                   parsed.panel_path.c_str(), error.c_str());
      return 1;
    }
  }
  std::printf("%s\n", simulator.SlavePath().c_str());
  if (!link.empty())
    std::printf("%s -> %s\n", link.c_str(), simulator.SlavePath().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stop_signals, &received);
  panel.Stop();
  simulator.Stop();
  return 0;
}
