// Controls on a running Win32 dialog, addressed by template number through GetDlgItem.
// A number with no control is ignored by setters and reads as empty / 0 / -1.
#pragma once

#include <windows.h>

#include <map>

#include "platform/controls.h"

namespace orvalin::win32 {

class DialogControlsWin32 final : public Controls {
 public:
  explicit DialogControlsWin32(HWND dialog) : dialog_(dialog) {}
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
  // The Win32 dialog keeps its template size; Windows' own display scaling enlarges it.
  void SetScale(int) override {}
  void SetLamp(int id, Lamp lamp) override;
  // The work area of the window's monitor.
  PixelSize ScreenRoom() const override;
  // The window as it is: SetScale leaves it so.
  PixelSize WindowSizeAt(int percent) const override;
  void SetTitle(std::string_view title) override;
  std::string GetTitle() const override;
  void EndDialog(int result) override;

  // True while the program itself sets an edit box's text: its EN_CHANGE is not the
  // operator's.
  bool SettingText() const { return setting_text_; }
  // The answer to WM_CTLCOLORSTATIC for `child`: a lit lamp's colours set on `dc` and its
  // brush; null for every other static (the dialog's own colours).
  HBRUSH LampBrush(HWND child, HDC dc);

 private:
  HWND Item(int id) const { return id == -1 ? nullptr : GetDlgItem(dialog_, id); }

  HWND dialog_;
  HWND tips_ = nullptr;
  bool setting_text_ = false;
  std::map<int, Lamp> lamps_;  // the lit ones
  HBRUSH armed_brush_ = nullptr;
  HBRUSH transmitting_brush_ = nullptr;
  HBITMAP drawn_picture_ = nullptr;  // the picture with its text, ours to delete
};

}  // namespace orvalin::win32
