#include "platform/win32/dialog_scale_win32.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/dialog_template_win32.h"
#include "platform/win32/display_font_win32.h"

namespace orvalin::win32 {
namespace {

// The per-monitor calls of Windows 10 (1607, 1703), looked up so that the program still
// starts on Windows 8, where the monitor's DPI is the system's.
template <typename Function>
Function User32Call(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SetDialogDpiChangeBehaviorCall = BOOL(WINAPI*)(HWND, int, int);
using SetDialogControlDpiChangeBehaviorCall = BOOL(WINAPI*)(HWND, int, int);
// The dialog manager's own re-layout on a change of DPI, switched off: this class lays out.
constexpr int kDialogDisableAll = 0x0001;       // DDC_DISABLE_ALL
constexpr int kControlDisableFontAndPlace = 3;  // DCDC_DISABLE_FONTUPDATE | _RELAYOUT

// a * b / c rounded half away from zero, as the dialog manager scales template numbers.
int ScaleRounded(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogScaleWin32::DialogScaleWin32(HWND dialog, const DialogTemplate& dialog_template)
    : dialog_(dialog), template_(dialog_template) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  if (font == nullptr || GetObjectW(font, sizeof face_, &face_) == 0)
    face_ = LOGFONTW{};
  std::size_t index = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT), ++index) {
    const bool matches = index < dialog_template.controls.size() &&
                         (dialog_template.controls[index].id == -1 ||
                          GetDlgCtrlID(child) == dialog_template.controls[index].id);
    if (!matches)
      break;
    children_.push_back(child);
  }
  if (children_.size() != dialog_template.controls.size())
    children_.clear();  // not the template's dialog: its controls are left where they are
  for (const ControlSpec& control : dialog_template.controls) {
    if (control.kind == ControlKind::kDrawing)
      drawing_bottom_ = std::max(drawing_bottom_, control.y + control.height);
  }
  for (std::size_t index = 0; index < children_.size(); ++index) {
    const bool slider = dialog_template.controls[index].kind == ControlKind::kSlider;
    thumb_lengths_.push_back(
        slider ? static_cast<int>(SendMessageW(children_[index], TBM_GETTHUMBLENGTH, 0, 0)) : 0);
  }
}

DialogScaleWin32::~DialogScaleWin32() {
  // The controls may outlive this object by a moment: they go back to no font of ours.
  for (HWND child : children_) {
    if (IsWindow(child))
      SendMessageW(child, WM_SETFONT, 0, FALSE);
  }
  for (HFONT font : display_fonts_)
    DeleteObject(font);
  if (font_ != nullptr)
    DeleteObject(font_);
}

UINT DialogScaleWin32::Dpi() const {
  static const auto get_dpi = User32Call<GetDpiForWindowCall>("GetDpiForWindow");
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(dialog_); dpi != 0)
      return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// As Windows measures a dialog font: the extent of "A".."Z" "a".."z" over 52, rounded, and
// the character height.
DialogScaleWin32::Units DialogScaleWin32::UnscaledUnits(UINT dpi) const {
  LOGFONTW face = face_;
  face.lfHeight = -MulDiv(kDialogFontPoints, static_cast<int>(dpi), 72);
  HFONT font = CreateFontIndirectW(&face);
  HDC dc = GetDC(dialog_);
  const HGDIOBJ old = SelectObject(dc, font);
  static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32W(dc, kAlphabet, 52, &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(dialog_, dc);
  DeleteObject(font);
  return Units{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

SIZE DialogScaleWin32::ClientSizeAt(int percent, UINT dpi) const {
  const Units units = UnscaledUnits(dpi);
  return SIZE{ScaleRounded(template_.width, units.x * percent, 400),
              ScaleRounded(template_.height, units.y * percent, 800)};
}

SIZE DialogScaleWin32::FrameSizeAt(int percent, UINT dpi) const {
  const SIZE client = ClientSizeAt(percent, dpi);
  RECT frame{0, 0, client.cx, client.cy};
  const auto style = static_cast<DWORD>(GetWindowLongW(dialog_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(dialog_, GWL_EXSTYLE));
  static const auto adjust_for_dpi =
      User32Call<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&frame, style, FALSE, ex_style, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

PixelSize DialogScaleWin32::WindowSizeAt(int percent) const {
  const SIZE size = FrameSizeAt(std::clamp(percent, 100, 300), Dpi());
  return {size.cx, size.cy};
}

POINT DialogScaleWin32::MinimumTrackSize() const {
  const SIZE size = FrameSizeAt(percent_, Dpi());
  return POINT{size.cx, size.cy};
}

void DialogScaleWin32::Apply(int percent) {
  percent_ = std::clamp(percent, 100, 300);
  if (!applied_) {
    applied_ = true;
    static const auto dialog_behaviour =
        User32Call<SetDialogDpiChangeBehaviorCall>("SetDialogDpiChangeBehavior");
    static const auto control_behaviour =
        User32Call<SetDialogControlDpiChangeBehaviorCall>("SetDialogControlDpiChangeBehavior");
    if (dialog_behaviour != nullptr)
      dialog_behaviour(dialog_, kDialogDisableAll, kDialogDisableAll);
    for (HWND child : children_) {
      if (control_behaviour != nullptr)
        control_behaviour(child, kControlDisableFontAndPlace, kControlDisableFontAndPlace);
    }
  }
  const UINT dpi = Dpi();
  LOGFONTW face = face_;
  face.lfHeight = -MulDiv(kDialogFontPoints * percent_, static_cast<int>(dpi), 72 * 100);
  HFONT font = CreateFontIndirectW(&face);
  for (std::size_t index = 0; index < children_.size(); ++index) {
    if (!template_.controls[index].big_font)
      SendMessageW(children_[index], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (font_ != nullptr)
    DeleteObject(font_);
  font_ = font;

  const SIZE frame = FrameSizeAt(percent_, dpi);
  RECT now{};
  GetWindowRect(dialog_, &now);
  const bool keep_larger = template_.resizable;
  const int width = keep_larger ? std::max<int>(frame.cx, now.right - now.left) : frame.cx;
  const int height = keep_larger ? std::max<int>(frame.cy, now.bottom - now.top) : frame.cy;
  SetWindowPos(dialog_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Place();

  const std::vector<HFONT> old_fonts = std::move(display_fonts_);
  display_fonts_ = ApplyDisplayFonts(dialog_, template_, kLargestDisplayPixels * percent_ / 100);
  for (HFONT old : old_fonts)
    DeleteObject(old);
  KeepOnScreen();
  InvalidateRect(dialog_, nullptr, TRUE);
}

void DialogScaleWin32::Place() {
  if (children_.empty())
    return;
  const UINT dpi = Dpi();
  const Units units = UnscaledUnits(dpi);
  const int per_x = units.x * percent_;
  const int per_y = units.y * percent_;
  RECT client{};
  GetClientRect(dialog_, &client);
  const SIZE fitted = ClientSizeAt(percent_, dpi);
  const int extra_x = template_.resizable ? std::max<int>(0, client.right - fitted.cx) : 0;
  const int extra_y = template_.resizable ? std::max<int>(0, client.bottom - fitted.cy) : 0;
  for (std::size_t index = 0; index < children_.size(); ++index) {
    const ControlSpec& control = template_.controls[index];
    int x = ScaleRounded(control.x, per_x, 400);
    int y = ScaleRounded(control.y, per_y, 800);
    int width = ScaleRounded(control.width, per_x, 400);
    int height = ScaleRounded(
        control.height + (control.kind == ControlKind::kComboBox ? kDropDownUnits : 0), per_y, 800);
    if (control.kind == ControlKind::kDrawing) {
      width += extra_x;
      height += extra_y;
    } else {
      if (2 * control.x >= template_.width)
        x += extra_x;
      if (drawing_bottom_ > 0 && control.y >= drawing_bottom_)
        y += extra_y;
    }
    SetWindowPos(children_[index], nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (thumb_lengths_[index] > 0)
      SendMessageW(children_[index], TBM_SETTHUMBLENGTH,
                   static_cast<WPARAM>(ScaleRounded(thumb_lengths_[index], percent_, 100)), 0);
  }
}

void DialogScaleWin32::Resized() {
  if (!applied_ || !template_.resizable)
    return;
  Place();
  InvalidateRect(dialog_, nullptr, TRUE);
}

void DialogScaleWin32::DpiChanged(const RECT& suggested) {
  SetWindowPos(dialog_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (applied_)
    Apply(percent_);
}

// The whole frame inside the monitor's work area, as far as it is not larger; a dialog not
// shown yet centred there again, as the dialog manager centred it at its first size.
void DialogScaleWin32::KeepOnScreen() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(dialog_, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  const RECT room = monitor.rcWork;
  RECT frame{};
  GetWindowRect(dialog_, &frame);
  if (!IsWindowVisible(dialog_)) {
    const long width = frame.right - frame.left;
    const long height = frame.bottom - frame.top;
    frame.left = (room.left + room.right - width) / 2;
    frame.top = (room.top + room.bottom - height) / 2;
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    SetWindowPos(dialog_, nullptr, frame.left, frame.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const long x = std::max(room.left, std::min(frame.left, room.right - (frame.right - frame.left)));
  const long y = std::max(room.top, std::min(frame.top, room.bottom - (frame.bottom - frame.top)));
  if (x != frame.left || y != frame.top)
    SetWindowPos(dialog_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace orvalin::win32
