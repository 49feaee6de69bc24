// A running dialog drawn at a per cent of its template size, as the Qt layer draws it: the
// dialog font, the window, every control and the big displays grow together. Positions
// are the template's dialog units in the units of the unscaled font at the monitor's DPI
// (the process is aware of each monitor's DPI: the manifest says so), scaled, so the window
// follows the percentage exactly whatever the font's hinting. Sliders' thumbs grow with
// it; check boxes and radio buttons keep the system's glyph. A resizable dialog gives
// its extra room to its drawings, and moves the controls below them down and those in
// the template's right half right (DialogTemplate::resizable).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"

namespace orvalin::win32 {

class DialogScaleWin32 {
 public:
  // `dialog` was made from `dialog_template`: its children are the template's controls in
  // template order. Until Apply, the dialog manager's own layout stands.
  DialogScaleWin32(HWND dialog, const DialogTemplate& dialog_template);
  ~DialogScaleWin32();
  DialogScaleWin32(const DialogScaleWin32&) = delete;
  DialogScaleWin32& operator=(const DialogScaleWin32&) = delete;

  // Draws the dialog at `percent` (taken into 100..300) and moves it as far as needed to
  // lie whole on its monitor's work area.
  void Apply(int percent);
  // The whole window's size, frame and caption included, at `percent`.
  PixelSize WindowSizeAt(int percent) const;
  // The window moved to a monitor of another DPI: drawn again there, in `suggested`'s place.
  void DpiChanged(const RECT& suggested);
  // The operator resized the window (WM_SIZE).
  void Resized();
  // The least size of the window's frame (WM_GETMINMAXINFO): the template at the scale.
  POINT MinimumTrackSize() const;

 private:
  struct Units {
    int x = 0, y = 0;  // pixels per 4 horizontal and per 8 vertical dialog units
  };
  UINT Dpi() const;
  Units UnscaledUnits(UINT dpi) const;
  SIZE ClientSizeAt(int percent, UINT dpi) const;
  SIZE FrameSizeAt(int percent, UINT dpi) const;
  void Place();
  void KeepOnScreen();

  HWND dialog_;
  const DialogTemplate& template_;
  std::vector<HWND> children_;  // in template order; empty when they do not match it
  LOGFONTW face_{};             // the dialog font as the dialog manager made it
  int percent_ = 100;
  bool applied_ = false;
  HFONT font_ = nullptr;  // the scaled dialog font, ours to delete
  std::vector<HFONT> display_fonts_;
  int drawing_bottom_ = 0;          // dialog units; 0 without drawings
  std::vector<int> thumb_lengths_;  // each control's slider thumb at 100 %; 0 for others
};

}  // namespace orvalin::win32
