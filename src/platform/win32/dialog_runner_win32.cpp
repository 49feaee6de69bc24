#include "platform/win32/dialog_runner_win32.h"

#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/dialog_controls_win32.h"
#include "platform/win32/dialog_template_win32.h"
#include "platform/win32/display_font_win32.h"
#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

struct RunningDialog {
  const DialogTemplate& dialog;
  DialogSink& sink;
  DialogRunnerWin32& runner;
  std::unique_ptr<DialogControlsWin32> controls;
  std::vector<HFONT> display_fonts{};
  HBITMAP picture = nullptr;
  bool destroyed = false;

  void Started(HWND window) { runner.running_.push_back(window); }
  void Destroy() {
    if (destroyed)
      return;
    destroyed = true;
    sink.OnDestroy();
  }
};

namespace {

void ShowIconAndPicture(HWND window, RunningDialog& running) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(kMainIconResource))) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  // The templates' pictures have no number of their own: each SS_BITMAP child shows the
  // picture its table row names (one per dialog).
  for (const ControlSpec& control : running.dialog.controls) {
    if (control.kind != ControlKind::kPicture || running.picture != nullptr)
      continue;
    const int number = std::atoi(std::string(control.caption).c_str());
    running.picture = number > 0
                          ? static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(number),
                                                            IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))
                          : nullptr;
  }
  if (running.picture == nullptr)
    return;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
      SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(running.picture));
  }
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* running = reinterpret_cast<RunningDialog*>(l);
    SetWindowLongPtrW(window, DWLP_USER, l);
    running->Started(window);
    running->controls = std::make_unique<DialogControlsWin32>(window, &running->dialog);
    running->display_fonts = ApplyDisplayFonts(window, running->dialog);
    ShowIconAndPicture(window, *running);
    for (const ControlSpec& control : running->dialog.controls) {
      if (!control.tooltip.empty())
        running->controls->SetToolTip(control.id, control.tooltip);
    }
    return running->sink.OnInitDialog(*running->controls) ? TRUE : FALSE;
  }
  auto* running = reinterpret_cast<RunningDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (running == nullptr)
    return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const int code = HIWORD(w);
      if (id == IDOK && code == BN_CLICKED) {
        running->sink.OnOK();
      } else if (id == IDCANCEL && code == BN_CLICKED) {
        running->sink.OnCancel();
      } else if (code == BN_CLICKED) {
        running->sink.OnControlEvent(id, ControlEvent::kClicked);
      } else if (code == LBN_SELCHANGE && l != 0 &&
                 (GetWindowLongW(reinterpret_cast<HWND>(l), GWL_STYLE) & LBS_NOTIFY) != 0) {
        running->sink.OnControlEvent(id, ControlEvent::kSelChange);
      } else if (code == EN_CHANGE && !running->controls->SettingText()) {
        running->sink.OnControlEvent(id, ControlEvent::kEditChange);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_HSCROLL:
      if (l != 0) {
        running->sink.OnControlEvent(GetDlgCtrlID(reinterpret_cast<HWND>(l)),
                                     ControlEvent::kHScroll);
        return TRUE;
      }
      return FALSE;
    case WM_DRAWITEM:
      if (running->controls && l != 0 &&
          running->controls->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l))) {
        SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_DPICHANGED:
      if (running->controls && running->controls->Scale() != nullptr && l != 0) {
        running->controls->Scale()->DpiChanged(*reinterpret_cast<const RECT*>(l));
        return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      if (running->controls && running->controls->Scale() != nullptr)
        running->controls->Scale()->Resized();
      return FALSE;
    case WM_GETMINMAXINFO:
      if (running->controls && running->controls->Scale() != nullptr && l != 0) {
        reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize =
            running->controls->Scale()->MinimumTrackSize();
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      // A lit lamp's colours; every other static keeps the dialog's.
      if (running->controls)
        return reinterpret_cast<INT_PTR>(
            running->controls->LampBrush(reinterpret_cast<HWND>(l), reinterpret_cast<HDC>(w)));
      return FALSE;
    case WM_ENDSESSION:
      if (w != FALSE) {
        running->sink.OnCancel();
        running->Destroy();
      }
      return TRUE;
    case WM_DESTROY:
      running->Destroy();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int DialogRunnerWin32::RunModal(const DialogTemplate& dialog, DialogSink& sink) {
  static const bool common_controls = [] {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&init) != FALSE;
  }();
  (void)common_controls;  // without them the slider is missing, and the dialog says so below
  const std::vector<std::uint16_t> words = BuildDialogTemplate(dialog);
  RunningDialog running{dialog, sink, *this, nullptr};
  const INT_PTR result = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()), Innermost(),
      DialogProc, reinterpret_cast<LPARAM>(&running));
  if (!running_.empty())
    running_.pop_back();
  for (HFONT font : running.display_fonts)
    DeleteObject(font);
  if (running.picture != nullptr)
    DeleteObject(running.picture);
  return result == -1 ? kIdCancel : static_cast<int>(result);
}

}  // namespace orvalin::win32
