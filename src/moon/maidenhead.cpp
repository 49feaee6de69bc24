#include "moon/maidenhead.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orvalin {
namespace {

constexpr double kFieldLongitude = 20.0;  // 18 fields A-R
constexpr double kFieldLatitude = 10.0;
constexpr double kSquareLongitude = 2.0;  // 10 squares 0-9
constexpr double kSquareLatitude = 1.0;
constexpr double kSubLongitude = 2.0 / 24.0;  // 24 subsquares A-X
constexpr double kSubLatitude = 1.0 / 24.0;

// Field letters run A..R, subsquare letters A..X; either case.
std::optional<int> LetterIndex(char c, int count) {
  const int upper = std::toupper(static_cast<unsigned char>(c));
  if (upper < 'A' || upper >= 'A' + count)
    return std::nullopt;
  return upper - 'A';
}

std::optional<int> DigitIndex(char c) {
  if (c < '0' || c > '9')
    return std::nullopt;
  return c - '0';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<GeoPosition> LocatorCentre(std::string_view locator) {
  locator = Trimmed(locator);
  if (locator.size() != 4 && locator.size() != 6)
    return std::nullopt;
  const auto field_lon = LetterIndex(locator[0], 18);
  const auto field_lat = LetterIndex(locator[1], 18);
  const auto square_lon = DigitIndex(locator[2]);
  const auto square_lat = DigitIndex(locator[3]);
  if (!field_lon || !field_lat || !square_lon || !square_lat)
    return std::nullopt;
  double lon = -180.0 + *field_lon * kFieldLongitude + *square_lon * kSquareLongitude;
  double lat = -90.0 + *field_lat * kFieldLatitude + *square_lat * kSquareLatitude;
  if (locator.size() == 4) {
    return GeoPosition{lat + kSquareLatitude / 2, lon + kSquareLongitude / 2};
  }
  const auto sub_lon = LetterIndex(locator[4], 24);
  const auto sub_lat = LetterIndex(locator[5], 24);
  if (!sub_lon || !sub_lat)
    return std::nullopt;
  lon += *sub_lon * kSubLongitude;
  lat += *sub_lat * kSubLatitude;
  return GeoPosition{lat + kSubLatitude / 2, lon + kSubLongitude / 2};
}

std::string LocatorOf(GeoPosition position) {
  const double lat = std::clamp(position.latitude_deg, -90.0, 90.0) + 90.0;
  double lon = std::fmod(position.longitude_deg + 180.0, 360.0);
  if (lon < 0)
    lon += 360.0;
  // Cell indices, each kept inside its range so 90° N and 180° E fall in the last cell.
  const auto cell = [](double value, double size, int count) {
    return std::clamp(static_cast<int>(std::floor(value / size)), 0, count - 1);
  };
  const int field_lon = cell(lon, kFieldLongitude, 18);
  const int field_lat = cell(lat, kFieldLatitude, 18);
  const double lon_in_field = lon - field_lon * kFieldLongitude;
  const double lat_in_field = lat - field_lat * kFieldLatitude;
  const int square_lon = cell(lon_in_field, kSquareLongitude, 10);
  const int square_lat = cell(lat_in_field, kSquareLatitude, 10);
  const int sub_lon = cell(lon_in_field - square_lon * kSquareLongitude, kSubLongitude, 24);
  const int sub_lat = cell(lat_in_field - square_lat * kSquareLatitude, kSubLatitude, 24);
  return {static_cast<char>('A' + field_lon),  static_cast<char>('A' + field_lat),
          static_cast<char>('0' + square_lon), static_cast<char>('0' + square_lat),
          static_cast<char>('a' + sub_lon),    static_cast<char>('a' + sub_lat)};
}

}  // namespace orvalin
