// Orvalin: answers the standard options, then runs the program on the real platform
// objects (run_orvalin.h).
#include <cstdio>
#include <cstring>

#include "run_orvalin.h"

namespace {

constexpr int kUsageError = 2;

// The window takes no arguments; only the GNU standard options are answered. As with
// getopt, the first of --help and --version wins wherever it stands, an unknown option
// before it is an error, and a stray argument is one only when neither comes. Anything
// refused is refused before a window or a port is touched.
bool HandledArguments(int argc, char** argv, int& exit_status) {
  const char* stray = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {  // what follows is no option
      if (stray == nullptr && i + 1 < argc)
        stray = argv[i + 1];
      break;
    }
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      std::printf(
          "Usage: orvalin [--help | --version]\n"
          "Earth-Moon-Earth operating aid for the K3 transceiver: opens its window and\n"
          "drives the K3 over the CAT port set in Setup. See orvalin(1).\n"
          "\n"
          "  -h, --help     show this help and exit\n"
          "      --version  show the version and exit\n");
      exit_status = 0;
      return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("orvalin (Orvalin) %s\n", ORVALIN_VERSION);
      exit_status = 0;
      return true;
    }
    if (arg[0] == '-' && arg[1] != '\0') {
      std::fprintf(stderr, "orvalin: unrecognised option '%s'\n", arg);
      std::fprintf(stderr, "Try 'orvalin --help' for more information.\n");
      exit_status = kUsageError;
      return true;
    }
    if (stray == nullptr)
      stray = arg;
  }
  if (stray == nullptr)
    return false;
  std::fprintf(stderr, "orvalin: unexpected argument '%s'\n", stray);
  std::fprintf(stderr, "Try 'orvalin --help' for more information.\n");
  exit_status = kUsageError;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = 0; HandledArguments(argc, argv, status))
    return status;
  return orvalin::RunOrvalin(argc, argv);
}
