// Runs dialogs modally with DialogBoxIndirectParam on in-memory templates
// (dialog_template_win32.h). A dialog opened while another runs is owned by it: placed
// over it, and the one below takes no input meanwhile. The modal loop dispatches every
// message of the thread, so the event loop's timers and posted tasks go on being served.
//
// Events reach the sink by control number: BN_CLICKED, LBN_SELCHANGE, an operator's
// EN_CHANGE and a slider's WM_HSCROLL; IDOK (Enter) and IDCANCEL (Escape, the close box)
// go to OnOK and OnCancel. When Windows ends the session (log-off, shut-down) the dialog is
// closed as by its close box and its shutdown runs before the handler returns, since the
// process may be ended right after.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/dialog.h"

namespace orvalin::win32 {

// Resource numbers of the program's own icon and of the picture the templates name.
inline constexpr int kMainIconResource = 128;

class DialogRunnerWin32 final : public DialogRunner {
 public:
  int RunModal(const DialogTemplate& dialog, DialogSink& sink) override;

  // The innermost running dialog, or null (for a test driver or a message box's owner).
  HWND Innermost() const { return running_.empty() ? nullptr : running_.back(); }

 private:
  friend struct RunningDialog;
  std::vector<HWND> running_;  // innermost last
};

}  // namespace orvalin::win32
