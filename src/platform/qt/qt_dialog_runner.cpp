#include "platform/qt/qt_dialog_runner.h"

#include "platform/qt/qt_dialog.h"

namespace orvalin::qt {

int QtDialogRunner::RunModal(const DialogTemplate& dialog, DialogSink& sink) {
  QtDialog window(dialog, sink, running_.empty() ? nullptr : running_.back());
  running_.push_back(&window);
  if (sink.OnInitDialog(window))
    window.FocusFirstTabStop();
  if (!window.Ended()) {
    if (before_show_)
      before_show_(window);
    window.exec();
  }
  running_.pop_back();
  sink.OnDestroy();
  return window.result();
}

}  // namespace orvalin::qt
