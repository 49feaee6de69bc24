#include "app/standard_options.h"

namespace orvalin {
namespace {

constexpr std::string_view kHelp =
    "Usage: orvalin [--help | --version]\n"
    "Earth-Moon-Earth operating aid for the K3 transceiver: opens its window and\n"
    "drives the K3 over the CAT port set in Setup. See orvalin(1).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

StandardOptionsAnswer UsageError(const std::string& what) {
  return {
      true, kUsageError, {}, "orvalin: " + what + "\nTry 'orvalin --help' for more information.\n"};
}

}  // namespace

StandardOptionsAnswer AnswerStandardOptions(const std::vector<std::string>& args,
                                            std::string_view version) {
  const std::string* stray = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {  // what follows is no option
      if (stray == nullptr && i + 1 < args.size())
        stray = &args[i + 1];
      break;
    }
    if (arg == "-h" || arg == "--help")
      return {true, 0, std::string(kHelp), {}};
    if (arg == "--version")
      return {true, 0, "orvalin (Orvalin) " + std::string(version) + "\n", {}};
    if (arg.size() > 1 && arg[0] == '-')
      return UsageError("unrecognised option '" + arg + "'");
    if (stray == nullptr)
      stray = &arg;
  }
  if (stray == nullptr)
    return {};
  return UsageError("unexpected argument '" + *stray + "'");
}

}  // namespace orvalin
