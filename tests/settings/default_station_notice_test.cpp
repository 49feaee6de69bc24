#include "settings/default_station_notice.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// The notice stands while the place is the one the program comes with, and only then.
TEST(DefaultStationNotice, OnlyWhileBothCoordinatesAreTheBuiltInOnes) {
  const struct {
    const char* name;
    double latitude;
    double longitude;
    bool notice;
  } cases[] = {
      {"the built-in place", 45.4625, 8.0, true},
      {"own latitude", 48.1512, 8.0, false},
      {"own longitude", 45.4625, 11.58, false},
      {"own place", 48.1512, 11.58, false},
      {"a hair north of the built-in place", 45.4625001, 8.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    settings.Latitudine = c.latitude;
    settings.Longitudine = c.longitude;
    const std::optional<std::string> notice = DefaultStationNotice(settings);
    ASSERT_EQ(notice.has_value(), c.notice);
    if (notice) {
      EXPECT_NE(notice->find("45.4625 N, 8 E"), std::string::npos) << *notice;
      EXPECT_NE(notice->find("Setup"), std::string::npos) << *notice;
    }
  }
}

}  // namespace
}  // namespace orvalin
