#include "moon/pass_chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

constexpr double kWidth = 800.0, kHeight = 420.0;
// Room above the plot for the title and two rows of legend; below it for the hours, the
// dates and the axis's name.
constexpr double kLeft = 60.0, kRight = 730.0, kTop = 80.0, kBottom = 362.0;
constexpr double kLegendTop = 40.0, kLegendRow = 16.0;
constexpr double kLabelSize = 11.0;
constexpr double kLowestElevation = -30.0, kHighestElevation = 90.0;

constexpr Colour kInk{40, 40, 40};
constexpr Colour kGrid{215, 215, 215};
constexpr Colour kWindow{200, 235, 200};
constexpr Colour kMine{30, 90, 200};
constexpr Colour kDx{230, 120, 20};
constexpr Colour kDoppler{170, 20, 60};
constexpr Colour kNow{0, 0, 0};

template <typename... Args>
std::string Text(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A text's width, on the safe side: a character of a sans-serif font is at most some 0.6 of
// its height wide on average, capitals and digits included.
double TextWidth(std::string_view text, double size) {
  const auto characters = std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  return 0.6 * size * static_cast<double>(characters);
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts`.
double NiceStep(double range, int parts) {
  const double raw = range / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw)
      return m * power;
  }
  return 10.0 * power;
}

class Frame {
 public:
  Frame(std::int64_t from, std::int64_t to, double doppler_low, double doppler_high)
      : from_(from), to_(std::max(to, from + 1)), low_(doppler_low), high_(doppler_high) {}
  double X(std::int64_t t) const {
    return kLeft +
           (kRight - kLeft) * static_cast<double>(t - from_) / static_cast<double>(to_ - from_);
  }
  double ElevationY(double el) const {
    const double clamped = std::clamp(el, kLowestElevation, kHighestElevation);
    return kBottom -
           (kBottom - kTop) * (clamped - kLowestElevation) / (kHighestElevation - kLowestElevation);
  }
  double DopplerY(double hz) const {
    return kBottom - (kBottom - kTop) * (hz - low_) / (high_ - low_);
  }

 private:
  std::int64_t from_, to_;
  double low_, high_;
};

void AddText(Drawing& d, double x, double y, std::string text, Colour colour, double size,
             TextAnchor anchor = TextAnchor::kStart, bool vertical = false) {
  d.texts.push_back(DrawText{x, y, std::move(text), colour, size, anchor, vertical});
}

void AddLine(Drawing& d, DrawPoint a, DrawPoint b, Colour colour, double width = 1.0,
             bool dashed = false) {
  d.lines.push_back(DrawLine{{a, b}, colour, width, dashed});
}

// One curve; a sample that is no number breaks it.
void AddCurve(Drawing& d, const PassChart& chart, const Frame& f,
              double (*value)(const PassSample&), bool doppler, Colour colour, bool dashed) {
  DrawLine line{{}, colour, 2.0, dashed};
  for (const PassSample& s : chart.samples) {
    const double v = value(s);
    if (!std::isfinite(v)) {
      if (line.points.size() > 1)
        d.lines.push_back(line);
      line.points.clear();
      continue;
    }
    line.points.push_back({f.X(s.time), doppler ? f.DopplerY(v) : f.ElevationY(v)});
  }
  if (line.points.size() > 1)
    d.lines.push_back(line);
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The time axis: a tick every hour, labelled every one to twelve hours by the span, and on
// a span of more than a day each midnight's date beneath ("16 Dec"), so a week reads as days.
void AddTimeAxis(Drawing& d, const Frame& f, std::int64_t from, std::int64_t to) {
  const std::int64_t hours = std::max<std::int64_t>(1, (to - from) / 3600);
  const std::int64_t label_every = hours <= 12 ? 1 : hours <= 24 ? 2 : hours <= 48 ? 4 : 12;
  for (std::int64_t t = (from + 3599) / 3600 * 3600; t <= to; t += 3600) {
    const double x = f.X(t);
    AddLine(d, {x, kBottom}, {x, kBottom + 4}, kInk);
    const UtcFields u = BreakDownUtc(t);
    if (u.hour % label_every == 0) {
      AddLine(d, {x, kTop}, {x, kBottom}, kGrid, 0.5);
      AddText(d, x, kBottom + 18, Text("%02d:00", u.hour), kInk, kLabelSize, TextAnchor::kMiddle);
    }
    if (hours > 24 && u.hour == 0) {
      AddText(d, x, kBottom + 33, Text("%d %s", u.day, kMonths[u.month - 1]), kInk, kLabelSize,
              TextAnchor::kMiddle);
    }
  }
}

std::string ModeText(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::kOwnEcho:
      return "own echo";
    case DopplerMode::kDx:
      return "DX station's signal";
    case DopplerMode::kConstantOnMoon:
      return "receive, constant on Moon";
    case DopplerMode::kFullToDx:
      return "DX station's signal, full Doppler";
    case DopplerMode::kNone:
      return "own echo, uncorrected";
  }
  return "";
}

}  // namespace

Drawing DrawPassChart(const PassChart& chart, const PassChartLabels& labels) {
  Drawing d;
  d.width = kWidth;
  d.height = kHeight;
  const PassChartRequest& r = chart.request;
  const std::int64_t to = r.from + r.span_seconds;

  double low = 0.0, high = 0.0;
  bool any = false;
  for (const PassSample& s : chart.samples) {
    if (!std::isfinite(s.doppler_hz))
      continue;
    low = any ? std::min(low, s.doppler_hz) : s.doppler_hz;
    high = any ? std::max(high, s.doppler_hz) : s.doppler_hz;
    any = true;
  }
  const double doppler_step = NiceStep(std::max(high - low, 10.0), 6);
  low = std::floor(low / doppler_step) * doppler_step;
  high = std::max(std::ceil(high / doppler_step) * doppler_step, low + doppler_step);
  const Frame f(r.from, to, low, high);

  for (const MutualWindow& w : chart.windows) {
    const double x0 = f.X(w.open), x1 = std::min(f.X(w.close), kRight);
    d.rects.push_back(DrawRect{x0, kTop, x1 - x0, kBottom - kTop, kWindow});
  }

  // Elevation grid and axis, every 15 degrees; the horizon drawn darker.
  for (double el = kLowestElevation; el <= kHighestElevation; el += 15.0) {
    const double y = f.ElevationY(el);
    AddLine(d, {kLeft, y}, {kRight, y}, el == 0.0 ? kInk : kGrid, el == 0.0 ? 1.0 : 0.5);
    AddText(d, kLeft - 6, y + 4, Text("%.0f\u00B0", el), kMine, 11, TextAnchor::kEnd);
  }
  for (double hz = low; hz <= high + doppler_step / 2; hz += doppler_step)
    AddText(d, kRight + 6, f.DopplerY(hz) + 4, hz == 0.0 ? "0" : Text("%+.0f", hz), kDoppler, 11);

  AddTimeAxis(d, f, r.from, to);
  AddLine(d, {kLeft, kBottom}, {kRight, kBottom}, kInk);
  AddLine(d, {kLeft, kTop}, {kLeft, kBottom}, kInk);
  AddLine(d, {kRight, kTop}, {kRight, kBottom}, kInk);

  AddCurve(
      d, chart, f, [](const PassSample& s) { return s.my_elevation; }, false, kMine, false);
  AddCurve(
      d, chart, f, [](const PassSample& s) { return s.dx_elevation; }, false, kDx, false);
  AddCurve(
      d, chart, f, [](const PassSample& s) { return s.doppler_hz; }, true, kDoppler, true);

  if (labels.now >= r.from && labels.now <= to) {
    const double x = f.X(labels.now);
    AddLine(d, {x, kTop - 4}, {x, kBottom}, kNow, 1.5);
    AddText(d, x, kTop - 8, "now", kNow, 11, TextAnchor::kMiddle);
  }

  const UtcFields start = BreakDownUtc(r.from);
  const std::int64_t hours = std::max<std::int64_t>(1, r.span_seconds / 3600);
  AddText(d, kLeft, 22,
          Text("Moon from %.2f%c %.2f%c%s%s, %04d-%02d-%02d %02d:%02d UTC + %lld h%s",
               std::fabs(r.me.latitude), r.me.latitude < 0 ? 'S' : 'N', std::fabs(r.me.longitude),
               r.me.longitude < 0 ? 'W' : 'E', labels.dx_name.empty() ? "" : " and ",
               labels.dx_name.c_str(), start.year, start.month, start.day, start.hour, start.minute,
               static_cast<long long>(hours), labels.precise ? " (precise ephemeris)" : ""),
          kInk, 14);
  // The legend: keys left to right, a second row when the next would pass the drawing's
  // right edge.
  double x = kLeft;
  double y = kLegendTop;
  const auto key = [&](const std::string& text) {
    const double width = 30 + TextWidth(text, kLabelSize);
    if (x > kLeft && x + width > kWidth - 8) {
      x = kLeft;
      y += kLegendRow;
    }
    AddText(d, x + 30, y + 4, text, kInk, kLabelSize);
    const double at = x;
    x += width + 16;
    return at;
  };
  const auto line_key = [&](Colour colour, bool dashed, const std::string& text) {
    const double at = key(text);
    AddLine(d, {at, y}, {at + 24, y}, colour, 2.0, dashed);
  };
  line_key(kMine, false, "elevation here");
  if (!labels.dx_name.empty())
    line_key(kDx, false, "elevation at " + labels.dx_name);
  line_key(kDoppler, true,
           Text("Doppler, %s, %.0f MHz (Hz)", ModeText(r.mode).c_str(), r.frequency_hz / 1e6));
  if (!chart.windows.empty()) {
    const double at = key("both see the Moon");
    d.rects.push_back(DrawRect{at, y - 6, 24, 10, kWindow});
  }
  AddText(d, kLeft + (kRight - kLeft) / 2, kBottom + 50, "UTC", kInk, kLabelSize,
          TextAnchor::kMiddle);
  AddText(d, 18, kTop + (kBottom - kTop) / 2, "elevation", kMine, 11, TextAnchor::kMiddle, true);
  AddText(d, kWidth - 8, kTop + (kBottom - kTop) / 2, "Doppler (Hz)", kDoppler, 11,
          TextAnchor::kMiddle, true);
  return d;
}

}  // namespace orvalin
