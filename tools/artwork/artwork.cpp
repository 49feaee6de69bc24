// orvalin-artwork FOLDER: writes icon.svg, icon-{32,48,128}.png, transceiver.svg and
// transceiver.png into FOLDER.
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "shapes.h"

namespace orvalin::artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

std::string StyleAttributes(const Style& style) {
  std::ostringstream out;
  out << " fill=\"" << style.fill << "\" stroke=\"" << style.stroke << "\"";
  if (style.stroke != "none")
    out << " stroke-width=\"" << style.stroke_width << "\"";
  return out.str();
}

std::string ToSvg(const Drawing& d) {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << d.width << "\" height=\""
      << d.height << "\" viewBox=\"0 0 " << d.width << ' ' << d.height << "\">\n";
  for (const Shape& shape : d.shapes) {
    std::visit(Overload{
                   [&](const Rect& r) {
                     out << "  <rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.width
                         << "\" height=\"" << r.height << "\" rx=\"" << r.radius << "\""
                         << StyleAttributes(r.style) << "/>\n";
                   },
                   [&](const Circle& c) {
                     out << "  <circle cx=\"" << c.cx << "\" cy=\"" << c.cy << "\" r=\"" << c.r
                         << "\"" << StyleAttributes(c.style) << "/>\n";
                   },
                   [&](const Arc& a) {
                     const double from = a.start * kPi / 180, to = (a.start + a.span) * kPi / 180;
                     out << "  <path d=\"M " << a.cx + a.r * std::cos(from) << ' '
                         << a.cy - a.r * std::sin(from) << " A " << a.r << ' ' << a.r << " 0 "
                         << (std::fabs(a.span) > 180 ? 1 : 0) << ' ' << (a.span > 0 ? 0 : 1) << ' '
                         << a.cx + a.r * std::cos(to) << ' ' << a.cy - a.r * std::sin(to)
                         << "\" fill=\"none\" stroke=\"" << a.stroke << "\" stroke-width=\""
                         << a.stroke_width << "\" stroke-linecap=\"round\"/>\n";
                   },
               },
               shape);
  }
  out << "</svg>\n";
  return out.str();
}

QColor Colour(const std::string& text) {
  return text == "none" ? QColor(Qt::transparent) : QColor(QString::fromStdString(text));
}

void ApplyStyle(QPainter& p, const Style& style) {
  p.setBrush(style.fill == "none" ? QBrush(Qt::NoBrush) : QBrush(Colour(style.fill)));
  p.setPen(style.stroke == "none" ? QPen(Qt::NoPen)
                                  : QPen(Colour(style.stroke), style.stroke_width));
}

QImage Render(const Drawing& d, int pixels_wide) {
  const double scale = pixels_wide / d.width;
  QImage image(pixels_wide, static_cast<int>(std::lround(d.height * scale)),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  for (const Shape& shape : d.shapes) {
    std::visit(Overload{
                   [&](const Rect& r) {
                     ApplyStyle(p, r.style);
                     p.drawRoundedRect(QRectF(r.x, r.y, r.width, r.height), r.radius, r.radius);
                   },
                   [&](const Circle& c) {
                     ApplyStyle(p, c.style);
                     p.drawEllipse(QPointF(c.cx, c.cy), c.r, c.r);
                   },
                   [&](const Arc& a) {
                     QPen pen(Colour(a.stroke), a.stroke_width);
                     pen.setCapStyle(Qt::RoundCap);
                     p.setPen(pen);
                     p.setBrush(Qt::NoBrush);
                     QPainterPath path;
                     const QRectF box(a.cx - a.r, a.cy - a.r, 2 * a.r, 2 * a.r);
                     path.arcMoveTo(box, a.start);
                     path.arcTo(box, a.start, a.span);
                     p.drawPath(path);
                   },
               },
               shape);
  }
  return image;
}

bool WriteText(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return file.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}

}  // namespace

}  // namespace orvalin::artwork

int main(int argc, char** argv) {
  using namespace orvalin::artwork;
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvalin-artwork FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + '/';
  const Drawing icon = Icon();
  const Drawing transceiver = Transceiver();
  bool ok = WriteText(folder + "icon.svg", ToSvg(icon)) &&
            WriteText(folder + "transceiver.svg", ToSvg(transceiver));
  for (int size : {32, 48, 128}) {
    ok = ok && Render(icon, size).save(folder + QString("icon-%1.png").arg(size));
  }
  ok = ok &&
       Render(transceiver, static_cast<int>(transceiver.width)).save(folder + "transceiver.png");
  if (!ok) {
    std::fprintf(stderr, "orvalin-artwork: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
