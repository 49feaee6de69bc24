// The command line of orvalin-moon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "moon/eme_doppler.h"
#include "moon/maidenhead.h"

namespace orvalin::moon_tool {

// The station at the other end of the path, from its locator.
struct DxStation {
  std::string locator;  // as given, blanks taken off
  GeoPosition centre;   // of the square or subsquare
};

enum class Mode { kInstant, kPassPlan, kPlot, kComputeCsv, kHelp, kVersion };

struct Options {
  Mode mode = Mode::kInstant;
  std::optional<std::int64_t> at;             // seconds since 1970; absent: now
  std::optional<double> longitude, latitude;  // absent: the station of the settings
  std::vector<double> frequencies_mhz;        // empty: the standard bands
  // Pass plan.
  std::int64_t from = 0, to = 0;
  std::int64_t step_seconds = 0;
  bool csv = false;
  double min_elevation = 0.0;
  bool mutual = false;  // --min-el for both stations
  std::optional<DxStation> dx;
  // The pass chart: SVG or PNG by the file's extension, over --from/--to/--step or the next
  // 24 hours by the minute; the Doppler of `doppler_mode` at the first frequency.
  std::optional<std::string> plot_file;
  std::optional<DopplerMode> doppler_mode;  // absent: DX with --dx-grid, else own echo
  // Side by side with the precise ephemeris.
  bool precise = false;
  std::optional<std::string> ephemeris_file;  // absent: from the settings
  std::optional<double> height;               // metres; absent: from the settings
};

// Frequencies shown when no --freq is given: 2 m, 70 cm, 23 cm and the auxiliary band.
inline const std::vector<double> kStandardBandsMhz = {144.0, 432.0, 1296.0, 10368.0};

// Reads argv (without argv[0]). On a usage error returns nullopt with `error` set.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace orvalin::moon_tool
