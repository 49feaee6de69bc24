#include "station_from_settings.h"

#include "host_platform.h"
#include "settings/default_station_notice.h"
#include "settings/settings.h"
#include "settings/stored_settings.h"

namespace orvalin::moon_tool {

// Read only: a command-line tool does not write defaults back into the operator's
// settings. Missing values mean the defaults, by the same rules as when loading.
Station StationFromSettings() {
  const std::unique_ptr<SettingsStore> store = MakeSettingsStore();
  const Settings settings = ReadFromStore(*store);
  Station station;
  station.longitude = settings.Longitudine;
  station.latitude = settings.Latitudine;
  station.height = settings.StationHeight;
  station.ephemeris_file = settings.EphemerisFile;
  station.default_notice = DefaultStationNotice(settings);
  return station;
}

}  // namespace orvalin::moon_tool
