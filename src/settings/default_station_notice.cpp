#include "settings/default_station_notice.h"

#include "settings/settings_table.h"

namespace orvalin {

namespace {

constexpr double DefaultOf(std::string_view name) {
  return kSettingsTable[SettingIndex(name)].real_default;
}

// The notice names the place.
static_assert(DefaultOf("Latitudine") == 45.4625 && DefaultOf("Longitudine") == 8.0);

}  // namespace

std::optional<std::string> DefaultStationNotice(const Settings& settings) {
  if (settings.Latitudine != DefaultOf("Latitudine") ||
      settings.Longitudine != DefaultOf("Longitudine"))
    return std::nullopt;
  return "the station position is the built-in default (45.4625 N, 8 E), not yours: set "
         "your latitude and longitude, or your locator, in Setup";
}

}  // namespace orvalin
