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
#include "plot_file.h"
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
    case Mode::kPlot:
      break;
  }

  Station station = StationFromSettings();
  // Only a place taken from the settings can be the forgotten built-in one.
  if (station.default_notice && !options->longitude && !options->latitude)
    std::cerr << "orvalin-moon: " << *station.default_notice << ", or give --lat and --lon\n";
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

  orvalin::PreciseMoonModel precise;
  if (options->precise) {
    const auto mapper = orvalin::moon_tool::MakeFileMapper();
    precise.Open(*mapper, station.ephemeris_file.empty() ? orvalin::kDefaultEphemerisFile
                                                         : station.ephemeris_file);
    precise.SetStationHeight(station.height);
  }

  if (options->mode == Mode::kPlot) {
    return WritePlot(*options, station, orvalin::moon_tool::MakeClock()->NowUtc().seconds,
                     options->precise ? &precise : nullptr, std::cerr);
  }
  if (options->mode == Mode::kPassPlan) {
    const PassPlan plan{options->from,          options->to,  options->step_seconds,
                        options->min_elevation, options->csv, options->mutual};
    if (options->precise) {
      PrintPassPlanBoth(std::cout, std::cerr, precise, station, plan, frequencies, options->dx);
      return 0;
    }
    PrintPassPlan(std::cout, station, plan, frequencies, options->dx);
    return 0;
  }
  const std::int64_t now =
      options->at ? *options->at : orvalin::moon_tool::MakeClock()->NowUtc().seconds;
  if (options->precise) {
    PrintInstantBoth(std::cout, std::cerr, precise, station, now, frequencies, options->dx);
    return 0;
  }
  PrintInstant(std::cout, station, now, frequencies, options->dx);
  return 0;
}
