#include "station_from_settings.h"

#include "platform/posix/settings_file_store.h"
#include "settings/orvalin_app.h"

namespace orvalin::moon_tool {

// Reads the two values only: a command-line tool does not write defaults back into the
// operator's settings. A missing or zero value means the default, as when loading.
Station StationFromSettings() {
  SettingsFileStore store;
  COrvalinApp app(store);
  const double longitude = app.ReadRealSetting("Longitudine");
  const double latitude = app.ReadRealSetting("Latitudine");
  Station station;
  station.longitude = longitude == 0.0 ? 8.0 : longitude;
  station.latitude = latitude == 0.0 ? 45.4625 : latitude;
  station.height = app.ReadRealSetting("StationHeight");
  app.ReadTextSetting("EphemerisFile", station.ephemeris_file);
  return station;
}

}  // namespace orvalin::moon_tool
