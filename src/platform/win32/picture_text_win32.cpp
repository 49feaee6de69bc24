#include "platform/win32/picture_text_win32.h"

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

namespace {

// The K3's frequency display in picture 131, in the picture's own pixels (as
// tools/artwork draws it), and its ink.
constexpr RECT kDisplay{37, 12, 87, 24};
constexpr COLORREF kInk = RGB(0x2a, 0x24, 0x10);
constexpr int kLargestTextPixels = 10;

HFONT DisplayFont(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     FIXED_PITCH | FF_MODERN, L"Courier New");
}

}  // namespace

HBITMAP PictureWithText(int resource, std::string_view text) {
  if (resource != kTransceiverResource)
    return nullptr;
  auto* bitmap =
      static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr)
    return nullptr;
  const std::wstring wide = Widen(text);
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kInk);
  // "10368.100" is a character longer than "1296.000": the text shrinks to fit.
  HFONT font = nullptr;
  for (int pixels = kLargestTextPixels; pixels >= 5; --pixels) {
    font = DisplayFont(pixels);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    if (pixels == 5 || size.cx <= kDisplay.right - kDisplay.left)
      break;
    DeleteObject(font);
  }
  const HGDIOBJ old_font = SelectObject(dc, font);
  RECT box = kDisplay;
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
            DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace orvalin::win32
