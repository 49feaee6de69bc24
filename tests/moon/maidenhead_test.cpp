#include "moon/maidenhead.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvalin {
namespace {

struct CentreCase {
  const char* name;
  const char* locator;
  std::optional<GeoPosition> centre;
};

const CentreCase kCentreCases[] = {
    {"south-west corner square", "AA00", GeoPosition{-89.5, -179.0}},
    {"north-east corner square", "RR99", GeoPosition{89.5, 179.0}},
    {"south-west corner subsquare", "AA00aa", GeoPosition{-90.0 + 1.0 / 48, -180.0 + 1.0 / 24}},
    {"north-east corner subsquare", "RR99xx", GeoPosition{90.0 - 1.0 / 48, 180.0 - 1.0 / 24}},
    {"Turin subsquare", "JN45fl", GeoPosition{45.0 + 11.5 / 24, 8.0 + 5.5 / 12}},
    {"lower case", "jn45FL", GeoPosition{45.0 + 11.5 / 24, 8.0 + 5.5 / 12}},
    {"square only", "FN20", GeoPosition{40.5, -75.0}},
    {"blanks around", "  FN20 ", GeoPosition{40.5, -75.0}},
    {"field letter past R", "SA00", std::nullopt},
    {"subsquare letter past X", "JN45yl", std::nullopt},
    {"letter for a digit", "JNA5", std::nullopt},
    {"five characters", "JN45f", std::nullopt},
    {"eight characters", "JN45fl12", std::nullopt},
    {"empty", "", std::nullopt},
    {"blank inside", "JN 45", std::nullopt},
};

TEST(LocatorCentre, GivesTheCentreOfTheSquareOrRefuses) {
  for (const auto& c : kCentreCases) {
    SCOPED_TRACE(c.name);
    const auto centre = LocatorCentre(c.locator);
    ASSERT_EQ(centre.has_value(), c.centre.has_value());
    if (!centre)
      continue;
    EXPECT_NEAR(centre->latitude_deg, c.centre->latitude_deg, 1e-9);
    EXPECT_NEAR(centre->longitude_deg, c.centre->longitude_deg, 1e-9);
  }
}

struct LocatorCase {
  const char* name;
  GeoPosition position;
  const char* locator;
};

const LocatorCase kLocatorCases[] = {
    {"Turin", {45.4625, 8.0}, "JN45al"},
    {"Washington", {38.9, -77.03}, "FM18lv"},
    {"south pole and antimeridian west", {-90.0, -180.0}, "AA00aa"},
    {"north pole and antimeridian east", {90.0, 180.0}, "AR09ax"},
    {"Sydney", {-33.87, 151.21}, "QF56od"},
};

TEST(LocatorOf, NamesTheSubsquareAsOperatorsWriteIt) {
  for (const auto& c : kLocatorCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocatorOf(c.position), c.locator);
  }
}

TEST(LocatorOf, RoundTripsEverySubsquareCentre) {
  for (double lat = -89.99; lat < 90.0; lat += 7.3) {
    for (double lon = -179.99; lon < 180.0; lon += 11.7) {
      const std::string locator = LocatorOf({lat, lon});
      const auto centre = LocatorCentre(locator);
      ASSERT_TRUE(centre) << locator;
      EXPECT_EQ(LocatorOf(*centre), locator);
      EXPECT_NEAR(centre->latitude_deg, lat, 1.0 / 48 + 1e-9);
      EXPECT_NEAR(centre->longitude_deg, lon, 1.0 / 24 + 1e-9);
    }
  }
}

}  // namespace
}  // namespace orvalin
