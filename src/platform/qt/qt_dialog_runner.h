// Runs dialogs modally on Qt. A dialog opened while another runs is owned by it (placed
// over it, and the one below takes no input meanwhile). Timers and posted tasks go on
// being served during every modal run.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/dialog.h"

namespace orvalin::qt {

class QtDialogRunner final : public DialogRunner {
 public:
  // Builds the dialog, calls OnInitDialog, shows it and serves events until EndDialog,
  // then calls OnDestroy while the controls still exist. A dialog ended during
  // OnInitDialog is never shown.
  int RunModal(const DialogTemplate& dialog, DialogSink& sink) override;

  // Called with each dialog just before it is shown.
  void SetBeforeShow(std::function<void(QDialog&)> hook) { before_show_ = std::move(hook); }

 private:
  std::vector<QDialog*> running_;  // innermost last
  std::function<void(QDialog&)> before_show_;
};

}  // namespace orvalin::qt
