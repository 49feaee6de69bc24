// A drawing as a list of simple shapes, so that one description gives both the SVG source
// and the PNG that the program shows (Qt's SVG module is not needed to render it).
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace orvalin::artwork {

struct Style {
  std::string fill = "none";    // "#rrggbb" or "none"
  std::string stroke = "none";  // "#rrggbb" or "none"
  double stroke_width = 0.0;
};

struct Rect {
  double x, y, width, height, radius;
  Style style;
};

struct Circle {
  double cx, cy, r;
  Style style;
};

// A stroked arc; angles in degrees, counter-clockwise from three o'clock.
struct Arc {
  double cx, cy, r, start, span;
  std::string stroke;
  double stroke_width;
};

using Shape = std::variant<Rect, Circle, Arc>;

struct Drawing {
  double width, height;  // the view box
  std::vector<Shape> shapes;
};

Drawing Icon();         // square, drawn at 128 and scaled for the smaller sizes
Drawing Transceiver();  // 124 x 66, the front panel shown in the dialogs

}  // namespace orvalin::artwork
