// Maidenhead locators (the grid squares operators exchange): 4 characters name a square of
// 2° of longitude by 1° of latitude, 6 characters a subsquare of 5' by 2.5'. Pure code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalin {

struct GeoPosition {
  double latitude_deg;   // north positive, -90..90
  double longitude_deg;  // east positive, -180..180
};

// The centre of the square or subsquare; letters in either case, surrounding blanks allowed.
// Empty when the text is not a 4- or 6-character locator (field A-R, square 0-9, subsquare
// A-X).
std::optional<GeoPosition> LocatorCentre(std::string_view locator);

// The 6-character locator of a position (upper-case field, lower-case subsquare, as
// operators write it, e.g. "JN45fl"). Latitude is clamped into -90..90 and longitude wrapped
// into -180..180, so the poles and the antimeridian land in the last row or column.
std::string LocatorOf(GeoPosition position);

}  // namespace orvalin
