// Controls on a running Win32 dialog, addressed by template number through GetDlgItem.
// A number with no control is ignored by setters and reads as empty / 0 / -1.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/win32/dialog_scale_win32.h"

namespace orvalin::win32 {

class DialogControlsWin32 final : public Controls {
 public:
  // With the template the dialog was made from, SetScale draws it larger
  // (dialog_scale_win32.h); without, it keeps the size the dialog manager gave it.
  explicit DialogControlsWin32(HWND dialog, const DialogTemplate* made_from = nullptr);
  ~DialogControlsWin32() override;
  DialogControlsWin32(const DialogControlsWin32&) = delete;
  DialogControlsWin32& operator=(const DialogControlsWin32&) = delete;

  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  // On a picture (SS_BITMAP), the text is written on the picture's display.
  void SetText(int id, std::string_view text) override;
  std::string GetText(int id) const override;
  void SetCheck(int id, int state) override;
  int GetCheck(int id) const override;
  void SetSliderRange(int id, int minimum, int maximum) override;
  void SetSliderPos(int id, int position) override;
  int GetSliderPos(int id) const override;
  void AddListEntry(int id, std::string_view text) override;
  void SelectListEntry(int id, int position) override;
  int GetListSelection(int id) const override;
  std::string GetListEntry(int id, int position) const override;
  int GetListCount(int id) const override;
  // One tool-tip window per dialog, made with the first tip; an empty text takes the
  // control's tip away.
  void SetToolTip(int id, std::string_view text) override;
  void SetScale(int percent) override;
  void SetLamp(int id, Lamp lamp) override;
  // The work area of the window's monitor.
  PixelSize ScreenRoom() const override;
  // Without the template: the window as it is.
  PixelSize WindowSizeAt(int percent) const override;
  // Kept and painted on the control's WM_DRAWITEM (an owner-drawn static).
  void SetDrawing(int id, const Drawing& drawing) override;
  void SetTitle(std::string_view title) override;
  std::string GetTitle() const override;
  void EndDialog(int result) override;

  // True while the program itself sets an edit box's text: its EN_CHANGE is not the
  // operator's.
  bool SettingText() const { return setting_text_; }
  // The answer to WM_CTLCOLORSTATIC for `child`: a lit lamp's colours set on `dc` and its
  // brush; null for every other static (the dialog's own colours).
  HBRUSH LampBrush(HWND child, HDC dc);
  // The answer to WM_DRAWITEM: true when it was a drawing control's, now painted.
  bool DrawItem(const DRAWITEMSTRUCT& item);
  // The dialog's scale, when the controls were given the template; else null.
  DialogScaleWin32* Scale() { return scale_.get(); }

 private:
  HWND Item(int id) const { return id == -1 ? nullptr : GetDlgItem(dialog_, id); }

  HWND dialog_;
  HWND tips_ = nullptr;
  bool setting_text_ = false;
  std::map<int, Lamp> lamps_;  // the lit ones
  HBRUSH armed_brush_ = nullptr;
  HBRUSH transmitting_brush_ = nullptr;
  HBITMAP drawn_picture_ = nullptr;  // the picture with its text, ours to delete
  std::map<int, Drawing> drawings_;
  std::unique_ptr<DialogScaleWin32> scale_;
};

}  // namespace orvalin::win32
