// Where orvalin-moon computes from when the command line names no station.
#pragma once

#include <optional>
#include <string>

namespace orvalin::moon_tool {

struct Station {
  double longitude = 0.0;  // degrees, east positive
  double latitude = 0.0;   // degrees, north positive
  // For the precise ephemeris only.
  double height = 0.0;         // metres above the WGS84 ellipsoid
  std::string ephemeris_file;  // empty: the default file
  // Set when the settings' place is the program's built-in one: what to tell the operator.
  std::optional<std::string> default_notice;
};

// The station of the settings store (Longitudine, Latitudine, StationHeight,
// EphemerisFile).
Station StationFromSettings();

}  // namespace orvalin::moon_tool
