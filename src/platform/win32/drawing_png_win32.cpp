// SaveDrawingPng (drawing_painter_win32.h): GDI paints into a DIB section, GDI+ encodes it.
#include <windows.h>
// WIN32_LEAN_AND_MEAN leaves out the COM types GDI+ names.
#include <objidl.h>

#include <algorithm>
#include <vector>

#include "platform/win32/drawing_painter_win32.h"
#include "platform/win32/wide_text.h"

// GDI+'s own headers use min and max, which NOMINMAX takes away from windows.h.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace orvalin::win32 {
namespace {

namespace gp = Gdiplus;

// GDI+ for the length of one save.
class GdiplusSession {
 public:
  GdiplusSession() {
    const gp::GdiplusStartupInput input;
    started_ = gp::GdiplusStartup(&token_, &input, nullptr) == gp::Ok;
  }
  ~GdiplusSession() {
    if (started_)
      gp::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool Started() const { return started_; }

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

// The PNG encoder among those GDI+ has, by its MIME type.
bool PngEncoder(CLSID& encoder) {
  UINT count = 0, bytes = 0;
  if (gp::DllExports::GdipGetImageEncodersSize(&count, &bytes) != gp::Ok || bytes == 0)
    return false;
  std::vector<std::uint8_t> buffer(bytes);
  auto* codecs = reinterpret_cast<gp::ImageCodecInfo*>(buffer.data());
  if (gp::DllExports::GdipGetImageEncoders(count, bytes, codecs) != gp::Ok)
    return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType != nullptr && lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
      encoder = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SaveDrawingPng(const Drawing& drawing, const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0)
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as GDI+ reads a scan0
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr)
    return false;
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  PaintDrawing(dc, RECT{0, 0, width, height}, drawing);
  GdiFlush();

  bool written = false;
  GdiplusSession session;
  CLSID encoder{};
  gp::GpBitmap* image = nullptr;
  if (session.Started() && PngEncoder(encoder) &&
      gp::DllExports::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppRGB,
                                                static_cast<BYTE*>(pixels), &image) == gp::Ok) {
    const std::wstring file = Widen(path);
    written = gp::DllExports::GdipSaveImageToFile(image, file.c_str(), &encoder, nullptr) == gp::Ok;
    gp::DllExports::GdipDisposeImage(image);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return written;
}

}  // namespace orvalin::win32
