// Paints a Drawing (platform/drawing.h) with Qt: on a widget, and into a PNG file.
#pragma once

#include <QFont>
#include <QWidget>
#include <string>

#include "platform/drawing.h"

class QPainter;

namespace orvalin::qt {

// The font a text of `size` drawing units is painted in: Arial-metric sans, as the
// drawing's layout allows for.
QFont DrawingFont(double size);

// Paints `drawing` scaled to fill `width` x `height` pixels (the aspect kept, centred).
void PaintDrawing(QPainter& painter, const Drawing& drawing, int width, int height);

// Writes `drawing` as a PNG of `width` x `height` pixels; false when the file cannot be
// written. Without a Qt application (a command-line tool) it makes one for the call, on the
// offscreen platform unless QT_QPA_PLATFORM names another.
bool SaveDrawingPng(const Drawing& drawing, const std::string& path, int width, int height);

// The control of ControlKind::kDrawing: repaints its drawing at its size.
class DrawingWidget final : public QWidget {
 public:
  explicit DrawingWidget(QWidget* parent) : QWidget(parent) {}
  void SetDrawing(const Drawing& drawing);
  const Drawing& Shown() const { return drawing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Drawing drawing_;
};

}  // namespace orvalin::qt
