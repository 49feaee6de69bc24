// orvalin-moon: the Moon's position and Doppler shift from the command line, with the
// same computation as the program's 500 ms tick.
#include <iostream>
#include <string>
#include <vector>

#include "cli_options.h"
#include "compute_csv.h"
#include "host_platform.h"
#include "moon/precise_moon.h"
#include "moon_report.h"
#include "precise_report.h"
#include "station_from_settings.h"

namespace {

constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  using namespace orvalin::moon_tool;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "orvalin-moon: " << error << "\nTry 'orvalin-moon --help' for more information.\n";
    return kUsageError;
  }

  switch (options->mode) {
    case Mode::kHelp:
      std::cout << UsageText();
      return 0;
    case Mode::kVersion:
      std::cout << "orvalin-moon (Orvalin) " << ORVALIN_VERSION << '\n';
      return 0;
    case Mode::kComputeCsv:
      return RunComputeCsv(std::cin, std::cout, std::cerr);
    case Mode::kInstant:
    case Mode::kPassPlan:
      break;
  }

  Station station = StationFromSettings();
  if (options->longitude)
    station.longitude = *options->longitude;
  if (options->latitude)
    station.latitude = *options->latitude;
  if (options->height)
    station.height = *options->height;
  if (options->ephemeris_file)
    station.ephemeris_file = *options->ephemeris_file;
  const std::vector<double>& frequencies =
      options->frequencies_mhz.empty() ? kStandardBandsMhz : options->frequencies_mhz;

  orvalin::CPreciseMoonEphemeris precise;
  if (options->precise) {
    const auto mapper = orvalin::moon_tool::MakeFileMapper();
    precise.Open(*mapper, station.ephemeris_file.empty() ? orvalin::kDefaultEphemerisFile
                                                         : station.ephemeris_file);
    precise.SetStationHeight(station.height);
  }

  if (options->mode == Mode::kPassPlan) {
    const PassPlan plan{options->from, options->to, options->step_seconds, options->min_elevation,
                        options->csv};
    if (options->precise) {
      PrintPassPlanBoth(std::cout, std::cerr, precise, station, plan, frequencies);
      return 0;
    }
    PrintPassPlan(std::cout, station, plan, frequencies);
    return 0;
  }
  const std::int64_t now =
      options->at ? *options->at : orvalin::moon_tool::MakeClock()->NowUtc().seconds;
  if (options->precise) {
    PrintInstantBoth(std::cout, std::cerr, precise, station, now, frequencies);
    return 0;
  }
  PrintInstant(std::cout, station, now, frequencies);
  return 0;
}
