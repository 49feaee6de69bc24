// A picture as plain data: what the logic draws (the pass chart) and what a layer paints
// (Qt) or writes (SVG). Coordinates in the drawing's own units, x to the right and y down
// from the top left corner of a width x height canvas; a layer scales the whole. Painted in
// this order: the background, the rectangles, the lines, the texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalin {

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
  std::uint8_t alpha = 255;  // 0 transparent, 255 opaque
};

struct DrawPoint {
  double x = 0.0, y = 0.0;
};

struct DrawRect {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  Colour fill;
};

// An open polyline.
struct DrawLine {
  std::vector<DrawPoint> points;
  Colour colour;
  double width = 1.0;
  bool dashed = false;
};

enum class TextAnchor { kStart, kMiddle, kEnd };

// UTF-8; (x, y) is the baseline's anchor point. A vertical text reads upwards, turned a
// quarter turn anticlockwise about (x, y).
struct DrawText {
  double x = 0.0, y = 0.0;
  std::string text;
  Colour colour;
  double size = 10.0;  // font height in drawing units
  TextAnchor anchor = TextAnchor::kStart;
  bool vertical = false;
};

struct Drawing {
  double width = 0.0, height = 0.0;
  Colour background{255, 255, 255};
  std::vector<DrawRect> rects;
  std::vector<DrawLine> lines;
  std::vector<DrawText> texts;
};

}  // namespace orvalin
