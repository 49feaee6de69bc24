#include "platform/win32/display_font_win32.h"

#include <algorithm>
#include <string>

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

bool Fits(HDC dc, HFONT font, const Display& display) {
  const HGDIOBJ old = SelectObject(dc, font);
  RECT inside;
  GetClientRect(display.window, &inside);
  SIZE size{};
  GetTextExtentPoint32W(dc, display.widest.c_str(), static_cast<int>(display.widest.size()), &size);
  SelectObject(dc, old);
  return size.cx <= inside.right - inside.left && size.cy <= inside.bottom - inside.top;
}

}  // namespace

std::vector<HFONT> ApplyDisplayFonts(HWND window, const DialogTemplate& dialog,
                                     int largest_pixels) {
  std::vector<HFONT> fonts;
  HDC dc = GetDC(window);
  for (const ControlSpec& control : dialog.controls) {
    if (!control.big_font)
      continue;
    HWND item = GetDlgItem(window, control.id);
    if (item == nullptr)
      continue;
    const Display display{item,
                          Widen(control.fit_text.empty() ? control.caption : control.fit_text)};
    HFONT font = nullptr;
    for (int pixels = std::max(largest_pixels, kSmallestDisplayPixels);
         pixels >= kSmallestDisplayPixels; --pixels) {
      font = MakeFont(pixels);
      if (pixels == kSmallestDisplayPixels || Fits(dc, font, display))
        break;
      DeleteObject(font);
    }
    SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    fonts.push_back(font);
  }
  ReleaseDC(window, dc);
  return fonts;
}

}  // namespace orvalin::win32
