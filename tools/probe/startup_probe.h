// The developer aids of orvalin-probe (probe_options.h), hooked into the dialog runner:
// the start-up figures, and a screenshot of the first window or of the dialog one of its
// buttons opens, after which every window closes as the close box would close it.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

#include "platform/qt/qt_dialog_runner.h"
#include "probe/probe_options.h"

namespace orvalin::probe {

class StartupProbe final : public QObject {
 public:
  // `main_entered` is when main began. Hooks into `runner` when the start-up figures or a
  // screenshot are asked for.
  StartupProbe(qt::QtDialogRunner& runner, std::chrono::steady_clock::time_point main_entered,
               const ProbeOptions& options);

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

}  // namespace orvalin::probe
