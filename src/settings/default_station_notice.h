// The notice that the station position is still the one the program comes with: every
// Doppler figure is then computed for somebody else's place. Pure code.
#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

namespace orvalin {

// Empty unless both Latitudine and Longitudine are the defaults of the settings table (a
// first run, or values that were missing or out of range); then one line, without a
// program name or a final newline, that says so and where to set the position.
std::optional<std::string> DefaultStationNotice(const Settings& settings);

}  // namespace orvalin
