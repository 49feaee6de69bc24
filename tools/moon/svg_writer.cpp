#include "svg_writer.h"

#include <cstdio>

namespace orvalin::moon_tool {
namespace {

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Rgb(const Colour& c) {
  char text[48];
  std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", c.red, c.green, c.blue);
  std::string out = text;
  if (c.alpha != 255) {
    std::snprintf(text, sizeof text, "\" fill-opacity=\"%.3f", c.alpha / 255.0);
    out += text;
  }
  return out;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const char* Anchor(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::kStart:
      return "start";
    case TextAnchor::kMiddle:
      return "middle";
    case TextAnchor::kEnd:
      return "end";
  }
  return "start";
}

}  // namespace

std::string SvgOf(const Drawing& d) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Number(d.width) +
         "\" height=\"" + Number(d.height) + "\" viewBox=\"0 0 " + Number(d.width) + " " +
         Number(d.height) + "\" font-family=\"sans-serif\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + Number(d.width) + "\" height=\"" + Number(d.height) +
         "\" fill=\"" + Rgb(d.background) + "\"/>\n";
  for (const DrawRect& r : d.rects) {
    svg += "<rect x=\"" + Number(r.x) + "\" y=\"" + Number(r.y) + "\" width=\"" + Number(r.width) +
           "\" height=\"" + Number(r.height) + "\" fill=\"" + Rgb(r.fill) + "\"/>\n";
  }
  for (const DrawLine& line : d.lines) {
    svg += "<polyline fill=\"none\" stroke=\"" + Rgb(line.colour) + "\" stroke-width=\"" +
           Number(line.width) + "\"";
    if (line.dashed)
      svg += " stroke-dasharray=\"6,4\"";
    svg += " points=\"";
    for (const DrawPoint& p : line.points)
      svg += Number(p.x) + "," + Number(p.y) + " ";
    svg += "\"/>\n";
  }
  for (const DrawText& t : d.texts) {
    // The family the chart's layout allows for: a viewer's default may be wider.
    svg += "<text x=\"" + Number(t.x) + "\" y=\"" + Number(t.y) +
           "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\" font-size=\"" +
           Number(t.size) + "\" text-anchor=\"" + Anchor(t.anchor) + "\" fill=\"" + Rgb(t.colour) +
           "\"";
    if (t.vertical)
      svg += " transform=\"rotate(-90 " + Number(t.x) + " " + Number(t.y) + ")\"";
    svg += ">" + Escaped(t.text) + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace orvalin::moon_tool
