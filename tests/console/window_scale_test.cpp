// Which sizes of the main window its screen has room for, with a fake screen.
#include "console/window_scale.h"

#include <gtest/gtest.h>

#include "fakes/fake_controls.h"

namespace orvalin {
namespace {

struct ScreenCase {
  const char* name;
  PixelSize room;
  std::vector<std::int32_t> offered;
  std::int32_t stored;
  std::int32_t drawn;
};

// The fake window is 600 x 360 pixels, frame included, at 100 %.
const ScreenCase kScreens[] = {
    {"no screen to ask: every size", {0, 0}, {100, 125, 150, 175, 200, 250, 300}, 300, 300},
    {"1920 x 1080 less a panel: height limits",
     {1920, 1040},
     {100, 125, 150, 175, 200, 250},
     300,
     250},
    {"exactly 300 % fits", {1800, 1080}, {100, 125, 150, 175, 200, 250, 300}, 300, 300},
    {"one pixel short of 200 %", {1199, 1040}, {100, 125, 150, 175}, 200, 175},
    {"a stored size between two that fits is kept", {1199, 1040}, {100, 125, 150, 175}, 130, 130},
    {"a stored size between two that does not fit", {1100, 700}, {100, 125, 150, 175}, 190, 175},
    {"a screen too small even for 100 %: the smallest all the same", {800, 300}, {100}, 200, 100},
    {"nothing stored is the template size", {1920, 1040}, {100, 125, 150, 175, 200, 250}, 0, 100},
    {"a stored size past 300 is 300 where it fits",
     {0, 0},
     {100, 125, 150, 175, 200, 250, 300},
     1000,
     300},
};

TEST(WindowScale, OffersWhatTheScreenHasRoomForAndDrawsTheStoredSizeWithin) {
  for (const ScreenCase& c : kScreens) {
    testing::FakeControls window;
    window.screen_room = c.room;
    EXPECT_EQ(OfferedWindowScales(window), c.offered) << c.name;
    EXPECT_EQ(FittingWindowScale(c.stored, window), c.drawn) << c.name;
  }
}

}  // namespace
}  // namespace orvalin
