// Pictures as data (platform/drawing.h) painted with GDI, as the Qt layer paints them:
// scaled as a whole to fit the area and centred in it, in the drawing's order. GDI does not
// blend: a colour that is not opaque is mixed with the drawing's background instead.
#pragma once

#include <windows.h>

#include <string>

#include "platform/drawing.h"

namespace orvalin::win32 {

// Paints `drawing` over the whole of `area` of `dc` (the background first).
void PaintDrawing(HDC dc, const RECT& area, const Drawing& drawing);

// Paints `drawing` into a `width` x `height` picture and writes it to `path` (UTF-8) as PNG,
// through GDI+ (Windows' own). False when it cannot be painted or written.
bool SaveDrawingPng(const Drawing& drawing, const std::string& path, int width, int height);

}  // namespace orvalin::win32
