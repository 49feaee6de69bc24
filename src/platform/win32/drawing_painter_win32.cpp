#include "platform/win32/drawing_painter_win32.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

// `colour` as it shows over `background`.
COLORREF Over(const Colour& colour, const Colour& background) {
  const auto mix = [&](std::uint8_t top, std::uint8_t under) {
    return static_cast<BYTE>((top * colour.alpha + under * (255 - colour.alpha) + 127) / 255);
  };
  return RGB(mix(colour.red, background.red), mix(colour.green, background.green),
             mix(colour.blue, background.blue));
}

// Drawing units to the area's pixels.
struct Placement {
  double scale = 1.0, left = 0.0, top = 0.0;
  int X(double x) const { return static_cast<int>(std::lround(left + x * scale)); }
  int Y(double y) const { return static_cast<int>(std::lround(top + y * scale)); }
  int Length(double length) const {
    return std::max(1, static_cast<int>(std::lround(length * scale)));
  }
};

void PaintRects(HDC dc, const Placement& at, const Drawing& drawing) {
  for (const DrawRect& r : drawing.rects) {
    const RECT box{at.X(r.x), at.Y(r.y), at.X(r.x + r.width), at.Y(r.y + r.height)};
    HBRUSH brush = CreateSolidBrush(Over(r.fill, drawing.background));
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  }
}

void PaintLines(HDC dc, const Placement& at, const Drawing& drawing) {
  std::vector<POINT> points;
  for (const DrawLine& line : drawing.lines) {
    if (line.points.size() < 2)
      continue;
    const LOGBRUSH ink{BS_SOLID, Over(line.colour, drawing.background), 0};
    HPEN pen = ExtCreatePen(
        PS_GEOMETRIC | (line.dashed ? PS_DASH | PS_ENDCAP_FLAT : PS_SOLID | PS_ENDCAP_ROUND) |
            PS_JOIN_ROUND,
        static_cast<DWORD>(at.Length(line.width)), &ink, 0, nullptr);
    const HGDIOBJ old = SelectObject(dc, pen);
    points.clear();
    for (const DrawPoint& p : line.points)
      points.push_back(POINT{at.X(p.x), at.Y(p.y)});
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void PaintTexts(HDC dc, const Placement& at, const Drawing& drawing) {
  SetBkMode(dc, TRANSPARENT);
  for (const DrawText& t : drawing.texts) {
    // Arial's metrics are those of the Qt layer's Liberation Sans.
    HFONT font =
        CreateFontW(-at.Length(t.size), 0, t.vertical ? 900 : 0, t.vertical ? 900 : 0, FW_NORMAL,
                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Arial");
    const HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, Over(t.colour, drawing.background));
    const UINT anchor = t.anchor == TextAnchor::kStart    ? TA_LEFT
                        : t.anchor == TextAnchor::kMiddle ? TA_CENTER
                                                          : TA_RIGHT;
    SetTextAlign(dc, TA_BASELINE | TA_NOUPDATECP | anchor);
    const std::wstring text = Widen(t.text);
    TextOutW(dc, at.X(t.x), at.Y(t.y), text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
  }
}

}  // namespace

void PaintDrawing(HDC dc, const RECT& area, const Drawing& drawing) {
  const int saved = SaveDC(dc);
  HBRUSH background = CreateSolidBrush(
      RGB(drawing.background.red, drawing.background.green, drawing.background.blue));
  FillRect(dc, &area, background);
  DeleteObject(background);
  const double width = area.right - area.left;
  const double height = area.bottom - area.top;
  if (drawing.width > 0.0 && drawing.height > 0.0 && width > 0.0 && height > 0.0) {
    Placement at;
    at.scale = std::min(width / drawing.width, height / drawing.height);
    at.left = area.left + (width - drawing.width * at.scale) / 2;
    at.top = area.top + (height - drawing.height * at.scale) / 2;
    PaintRects(dc, at, drawing);
    PaintLines(dc, at, drawing);
    PaintTexts(dc, at, drawing);
  }
  RestoreDC(dc, saved);
}

}  // namespace orvalin::win32
