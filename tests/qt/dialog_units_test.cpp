#include "platform/qt/dialog_units.h"

#include <gtest/gtest.h>

#include "test_application.h"

namespace orvalin::qt {
namespace {

struct Case {
  const char* name;
  BaseUnits units;
  int x, y, width, height;
  QRect pixels;
};

// 6 x 13 is the classic 8-point dialog font: 1.5 pixels per horizontal unit, 1.625 per
// vertical one; each number rounds half away from zero on its own.
const Case kCases[] = {
    {"main dialog 6x13", {6, 13}, 0, 0, 261, 182, QRect(0, 0, 392, 296)},
    {"picture 6x13", {6, 13}, 17, 129, 83, 41, QRect(26, 210, 125, 67)},
    {"speed display 6x13", {6, 13}, 142, 71, 22, 14, QRect(213, 115, 33, 23)},
    {"doppler display 7x15", {7, 15}, 149, 102, 32, 15, QRect(261, 191, 56, 28)},
    {"zero", {6, 13}, 0, 0, 0, 0, QRect(0, 0, 0, 0)},
};

TEST(DialogUnits, EachNumberScalesAndRoundsOnItsOwn) {
  for (const Case& c : kCases) {
    EXPECT_EQ(ToPixels(c.x, c.y, c.width, c.height, c.units), c.pixels) << c.name;
  }
}

TEST(DialogUnits, DialogFontGivesBaseUnitsOfAnEightPointSans) {
  testing::TestApplication();
  const BaseUnits units = BaseUnitsOf(DialogFont());
  // An 8-point sans at 96 dots per inch averages 5 to 7 pixels wide, 11 to 15 high.
  EXPECT_GE(units.x, 5);
  EXPECT_LE(units.x, 7);
  EXPECT_GE(units.y, 11);
  EXPECT_LE(units.y, 15);
}

}  // namespace
}  // namespace orvalin::qt
