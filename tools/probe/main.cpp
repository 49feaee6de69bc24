// orvalin-probe: the program as orvalin runs it, with the developer's start-up aids
// attached. Its options are all its own; Qt gets none of them.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "probe/probe_arguments.h"
#include "probe/startup_probe.h"
#include "run_orvalin.h"

#ifndef ORVALIN_VERSION
#define ORVALIN_VERSION "0"
#endif

int main(int argc, char** argv) {
  using namespace orvalin;
  const auto main_entered = std::chrono::steady_clock::now();
  const std::string_view program = "orvalin-probe";
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const probe::Arguments parsed = probe::ParseArguments(args);
  switch (parsed.action) {
    case probe::Action::kHelp:
      std::fputs(probe::Usage(program).c_str(), stdout);
      return 0;
    case probe::Action::kVersion:
      std::printf("%s (Orvalin) %s\n", program.data(), ORVALIN_VERSION);
      return 0;
    case probe::Action::kUsageError:
      std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.data(),
                   parsed.error.c_str(), program.data());
      return 2;
    case probe::Action::kRun:
      break;
  }

  int qt_argc = 1;
  return RunOrvalin(qt_argc, argv, [&](qt::QtDialogRunner& runner) {
    return std::make_unique<probe::StartupProbe>(runner, main_entered, parsed.options);
  });
}
