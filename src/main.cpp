// Orvalin: answers the standard options, then runs the program on the real platform
// objects (run_orvalin.h).
#include <cstdio>
#include <cstring>

#include "run_orvalin.h"

namespace {

constexpr int kUsageError = 2;

// The window takes no arguments; only the GNU standard options are answered. Anything
// else is refused before a window or a port is touched.
bool HandledArguments(int argc, char** argv, int& exit_status) {
  if (argc < 2)
    return false;
  const char* arg = argv[1];
  if (argc == 2 && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)) {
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
  if (argc == 2 && std::strcmp(arg, "--version") == 0) {
    std::printf("orvalin (Orvalin) %s\n", ORVALIN_VERSION);
    exit_status = 0;
    return true;
  }
  std::fprintf(stderr, "orvalin: %s '%s'\n",
               arg[0] == '-' ? "unrecognised option" : "unexpected argument", arg);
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
