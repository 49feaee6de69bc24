// Where orvalin-moon computes from when the command line names no station.
#pragma once

namespace orvalin::moon_tool {

struct Station {
  double longitude;  // degrees, east positive
  double latitude;   // degrees, north positive
};

// The station of the settings store (Longitudine, Latitudine).
Station StationFromSettings();

}  // namespace orvalin::moon_tool
