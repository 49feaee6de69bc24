#include "station_from_settings.h"

namespace orvalin::moon_tool {

// The tool is not linked with the settings store yet, so this gives the values the store
// falls back to when it holds none (8.0 E, 45.4625 N).
Station StationFromSettings() {
  return Station{8.0, 45.4625};
}

}  // namespace orvalin::moon_tool
