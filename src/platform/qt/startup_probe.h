// Developer aids, off unless asked for in the environment:
//   ORVALIN_STARTUP_STATS=1   prints to stderr, when the first window has painted, the time
//                             since the process started and since main, and the resident
//                             memory (current and peak).
//   ORVALIN_SCREENSHOT=file   saves a PNG of the first window ORVALIN_SCREENSHOT_DELAY_MS
//                             (default 3000) after it painted, then closes every window as
//                             the close box does.
//   ORVALIN_SCREENSHOT_OPEN=caption
//                             with ORVALIN_SCREENSHOT: once the first window has painted,
//                             clicks its push button of that caption, and the PNG is of
//                             the dialog the click opens (of the first window if none).
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

#include "platform/qt/qt_dialog_runner.h"

namespace orvalin::qt {

class StartupProbe final : public QObject {
 public:
  // `main_entered` is when main began. Hooks into `runner` when any aid is asked for.
  StartupProbe(QtDialogRunner& runner, std::chrono::steady_clock::time_point main_entered);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnFirstPaint();
  void OpenByCaption();

  std::chrono::steady_clock::time_point main_entered_;
  bool stats_ = false;
  QString screenshot_;
  QString open_caption_;
  int screenshot_delay_ms_ = 3000;
  QPointer<QWidget> watched_;
  QPointer<QDialog> opened_;  // the dialog the click of open_caption_ brought up
  bool painted_ = false;
};

}  // namespace orvalin::qt
