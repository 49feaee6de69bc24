// The two pictures of the program, as data.
#include "shapes.h"

namespace orvalin::artwork {

namespace {

constexpr const char* kBody = "#303236";
constexpr const char* kBodyEdge = "#141517";
constexpr const char* kKnob = "#1b1c1e";
constexpr const char* kKnobRim = "#5a5d62";
constexpr const char* kKey = "#8d9096";
constexpr const char* kLcd = "#d9b650";
constexpr const char* kLcdInk = "#2a2410";

Style Fill(const char* colour) {
  return Style{colour, "none", 0.0};
}
Style FillStroke(const char* fill, const char* stroke, double width) {
  return Style{fill, stroke, width};
}

}  // namespace

Drawing Icon() {
  constexpr const char* kAmber = "#f2b134";
  Drawing d{128, 128, {}};
  auto& s = d.shapes;
  s.push_back(Rect{4, 4, 120, 120, 22, FillStroke("#14213d", "#0b1428", 2)});
  s.push_back(Circle{22, 30, 1.8, Fill("#9fb3d9")});
  s.push_back(Circle{50, 18, 1.4, Fill("#9fb3d9")});
  s.push_back(Circle{110, 92, 1.6, Fill("#9fb3d9")});
  // The Moon, with a few maria.
  s.push_back(Circle{84, 44, 26, Fill("#e8e4d8")});
  s.push_back(Circle{76, 38, 6, Fill("#cdc7b5")});
  s.push_back(Circle{93, 55, 4.5, Fill("#cdc7b5")});
  s.push_back(Circle{91, 33, 3, Fill("#d6d0c0")});
  // The station, sending toward it.
  for (double r : {24.0, 40.0, 56.0})
    s.push_back(Arc{30, 98, r, 5, 80, kAmber, 7});
  s.push_back(Circle{30, 98, 7, Fill(kAmber)});
  return d;
}

Drawing Transceiver() {
  Drawing d{124, 66, {}};
  auto& s = d.shapes;
  s.push_back(Rect{10, 58, 10, 6, 1, Fill("#111111")});
  s.push_back(Rect{104, 58, 10, 6, 1, Fill("#111111")});
  s.push_back(Rect{1, 3, 122, 57, 4, FillStroke(kBody, kBodyEdge, 1)});
  s.push_back(Rect{3, 4, 118, 2, 1, Fill("#45484d")});

  // The display and a signal bar. The program writes the working frequency on it
  // (x 37 to 87, y 12.5 to 23.5: platform/qt/resources.cpp, platform/win32).
  s.push_back(Rect{33, 9, 58, 21, 2, Fill("#141414")});
  s.push_back(Rect{35, 11, 54, 17, 1, Fill(kLcd)});
  s.push_back(Rect{38, 24, 28, 1.6, 0.5, Fill(kLcdInk)});

  // Two rows of keys under the display, and a few beside it.
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 6; ++i) {
      s.push_back(Rect{34.0 + 9.5 * i, 34.0 + 7.0 * row, 7, 3.5, 1, Fill(kKey)});
    }
  }
  for (int i = 0; i < 3; ++i)
    s.push_back(Rect{96.0 + 8.0 * i, 9, 6, 3, 1, Fill(kKey)});
  s.push_back(Rect{4, 50, 9, 5, 1, Fill(kKey)});
  s.push_back(Rect{16, 50, 9, 5, 1, Fill(kKey)});

  // Gain knobs on the left.
  for (double cx : {11.0, 25.0}) {
    s.push_back(Circle{cx, 18, 5.5, FillStroke(kKnob, kKnobRim, 1)});
    s.push_back(Circle{cx, 36, 5.0, FillStroke(kKnob, kKnobRim, 1)});
  }

  // VFO B, and the big VFO A knob with its finger dimple.
  s.push_back(Circle{80, 51, 5.5, FillStroke(kKnob, kKnobRim, 1)});
  s.push_back(Circle{104, 39, 15, FillStroke("#17181a", kKnobRim, 1.5)});
  s.push_back(Circle{104, 39, 11, Fill("#232427")});
  s.push_back(Circle{109.5, 33.5, 2.6, Fill("#0e0f10")});
  return d;
}

}  // namespace orvalin::artwork
