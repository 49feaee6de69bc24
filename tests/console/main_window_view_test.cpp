// What the radio link and the Doppler tick report lands on the main window's controls, by
// the template's numbers: speed display 1006, slider 1017, mode buttons 1023 to 1025,
// Doppler display 1009.
#include "console/main_window_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_controls.h"

namespace orvalin {
namespace {

using Lines = std::vector<std::string>;

class MainWindowViewTest : public ::testing::Test {
 protected:
  MainWindowViewTest() { controls.SetSliderRange(1017, 8, 50); }

  testing::FakeControls controls;
  MainWindowView view{controls};
};

TEST_F(MainWindowViewTest, CwSpeedShowsTheTextAsSentAndMovesTheSlider) {
  const struct {
    const char* text;
    int wpm;
    int slider;  // the slider holds its range, 8 to 50
  } cases[] = {{"020", 20, 20}, {"060", 60, 50}, {"", 0, 8}, {"MD3", 0, 8}};
  for (const auto& c : cases) {
    controls.log.clear();
    view.ShowCwSpeed(c.text, c.wpm);
    EXPECT_EQ(controls.log, Lines{"text 1006 " + std::string(c.text)}) << c.text;
    EXPECT_EQ(controls.GetSliderPos(1017), c.slider) << c.text;
  }
}

TEST_F(MainWindowViewTest, ModeButtonsAreEnabledAndNothingElse) {
  for (int id : {1023, 1024, 1025})
    controls.Enable(id, false);
  controls.log.clear();
  view.EnableModeButtons();
  EXPECT_EQ(controls.log, (Lines{"enable 1023", "enable 1024", "enable 1025"}));
}

TEST_F(MainWindowViewTest, DopplerFigureGoesToItsDisplay) {
  view.ShowDoppler(" 107");
  view.ShowDoppler("-1235");
  EXPECT_EQ(controls.log, (Lines{"text 1009  107", "text 1009 -1235"}));
}

// An idle window writes nothing it does not have to: the figure only when its text changes,
// the pointing panel's lines when a figure as they show it changes, and at once when the
// panel changes in kind (here: the mutual window opens within the second).
TEST_F(MainWindowViewTest, WritesAControlOnlyWhenItsTextChanges) {
  view.ShowDoppler("-1235");
  Pointing p;
  p.now = 1000;
  p.me = StationSight{180.0, 30.0, 0.1, 380000.0};
  p.dx = StationSight{100.0, -0.1, 0.2, 385000.0};
  p.next_change = 1200;
  view.ShowPointing(p);
  controls.log.clear();
  view.ShowDoppler("-1235");
  p.me.azimuth = 180.04;  // the next tick, in the same second
  view.ShowPointing(p);
  EXPECT_EQ(controls.log, Lines{});

  p.now = 1001;  // a second later: only the line whose text changed
  p.me.azimuth = 180.21;
  view.ShowPointing(p);
  ASSERT_EQ(controls.log.size(), 1u);
  EXPECT_EQ(controls.log[0].rfind("text ", 0), 0u);
  EXPECT_NE(controls.log[0].find("180.2"), std::string::npos) << controls.log[0];

  controls.log.clear();
  p.now = 1001;
  p.dx->elevation = 0.0;
  p.mutual = true;  // within the same second, but a change the operator waits for
  view.ShowPointing(p);
  EXPECT_FALSE(controls.log.empty());
}

}  // namespace
}  // namespace orvalin
