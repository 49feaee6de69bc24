#include "platform/qt/drawing_painter.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <memory>

namespace orvalin::qt {
namespace {

QColor ToQColor(const Colour& c) {
  return QColor(c.red, c.green, c.blue, c.alpha);
}

void PaintText(QPainter& painter, const DrawText& t) {
  painter.setFont(DrawingFont(t.size));
  painter.setPen(ToQColor(t.colour));
  const QString text = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
  const double advance = painter.fontMetrics().horizontalAdvance(text);
  const double shift = t.anchor == TextAnchor::kStart    ? 0.0
                       : t.anchor == TextAnchor::kMiddle ? advance / 2
                                                         : advance;
  painter.save();
  painter.translate(t.x, t.y);
  if (t.vertical)
    painter.rotate(-90.0);
  painter.drawText(QPointF(-shift, 0.0), text);
  painter.restore();
}

}  // namespace

QFont DrawingFont(double size) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
  return font;
}

void PaintDrawing(QPainter& painter, const Drawing& drawing, int width, int height) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRect(0, 0, width, height), ToQColor(drawing.background));
  if (drawing.width > 0.0 && drawing.height > 0.0) {
    const double scale = std::min(width / drawing.width, height / drawing.height);
    painter.translate((width - drawing.width * scale) / 2, (height - drawing.height * scale) / 2);
    painter.scale(scale, scale);
    for (const DrawRect& r : drawing.rects)
      painter.fillRect(QRectF(r.x, r.y, r.width, r.height), ToQColor(r.fill));
    for (const DrawLine& line : drawing.lines) {
      QPen pen(ToQColor(line.colour));
      pen.setWidthF(line.width);
      pen.setStyle(line.dashed ? Qt::DashLine : Qt::SolidLine);
      painter.setPen(pen);
      QPolygonF points;
      for (const DrawPoint& p : line.points)
        points << QPointF(p.x, p.y);
      painter.drawPolyline(points);
    }
    for (const DrawText& t : drawing.texts)
      PaintText(painter, t);
  }
  painter.restore();
}

bool SaveDrawingPng(const Drawing& drawing, const std::string& path, int width, int height) {
  // A command-line tool has no application of its own: one without a display serves the
  // fonts.
  std::unique_ptr<QGuiApplication> own;
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "orvalin";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    own = std::make_unique<QGuiApplication>(argc, argv);
  }
  QImage image(width, height, QImage::Format_ARGB32);
  {
    QPainter painter(&image);
    PaintDrawing(painter, drawing, width, height);
  }
  return image.save(QString::fromStdString(path), "PNG");
}

void DrawingWidget::SetDrawing(const Drawing& drawing) {
  drawing_ = drawing;
  update();
}

void DrawingWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintDrawing(painter, drawing_, width(), height());
}

}  // namespace orvalin::qt
