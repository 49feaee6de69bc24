// The style of a dialog's check boxes, radio buttons and sliders, whose boxes, circles and
// handles the style draws at a fixed size in pixels: here they grow with the dialog.
#pragma once

#include <QProxyStyle>

namespace orvalin::qt {

class ScaledStyle final : public QProxyStyle {
 public:
  // Over the application's style.
  ScaledStyle() = default;
  // Per cent of the style's own sizes.
  void SetPercent(int percent) { percent_ = percent; }
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  int percent_ = 100;
};

}  // namespace orvalin::qt
