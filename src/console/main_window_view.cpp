#include "console/main_window_view.h"

#include "console/main_dialog_template.h"

namespace orvalin {

namespace md = main_dialog;

MainWindowView::MainWindowView(Controls& controls) : controls_(controls) {}

void MainWindowView::ShowCwSpeed(std::string_view text, int wpm) {
  controls_.SetText(md::kSpeedDisplay, text);
  controls_.SetSliderPos(md::kSpeedSlider, wpm);
}

void MainWindowView::EnableModeButtons() {
  for (const int id : {md::kCw, md::kSsb, md::kWsjt})
    controls_.Enable(id, true);
}

void MainWindowView::ShowDoppler(std::string_view figure) {
  controls_.SetText(md::kDopplerDisplay, figure);
}

}  // namespace orvalin
