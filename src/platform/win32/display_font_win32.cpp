#include "platform/win32/display_font_win32.h"

#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

struct Display {
  HWND window;
  std::wstring widest;
};

HFONT MakeFont(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     VARIABLE_PITCH | FF_SWISS, L"Arial");
}

bool FitsAll(HDC dc, HFONT font, const std::vector<Display>& displays) {
  const HGDIOBJ old = SelectObject(dc, font);
  bool fits = true;
  for (const Display& display : displays) {
    RECT inside;
    GetClientRect(display.window, &inside);
    SIZE size{};
    GetTextExtentPoint32W(dc, display.widest.c_str(), static_cast<int>(display.widest.size()),
                          &size);
    fits = fits && size.cx <= inside.right - inside.left && size.cy <= inside.bottom - inside.top;
  }
  SelectObject(dc, old);
  return fits;
}

}  // namespace

HFONT ApplyDisplayFont(HWND window, const DialogTemplate& dialog) {
  std::vector<Display> displays;
  for (const ControlSpec& control : dialog.controls) {
    if (!control.big_font)
      continue;
    HWND item = GetDlgItem(window, control.id);
    if (item != nullptr)
      displays.push_back(
          {item, Widen(control.fit_text.empty() ? control.caption : control.fit_text)});
  }
  if (displays.empty())
    return nullptr;
  HDC dc = GetDC(window);
  HFONT font = nullptr;
  for (int pixels = kLargestDisplayPixels; pixels >= kSmallestDisplayPixels; --pixels) {
    font = MakeFont(pixels);
    if (pixels == kSmallestDisplayPixels || FitsAll(dc, font, displays))
      break;
    DeleteObject(font);
  }
  ReleaseDC(window, dc);
  for (const Display& display : displays)
    SendMessageW(display.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return font;
}

}  // namespace orvalin::win32
