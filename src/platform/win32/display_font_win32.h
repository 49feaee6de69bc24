// The fonts of the big displays: each its own bold Arial at the largest pixel height, not
// above 50, at which its widest text fits inside it (as on Linux), so the Doppler figure's
// larger box shows larger digits than the CW speed's.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/dialog.h"

namespace orvalin::win32 {

inline constexpr int kLargestDisplayPixels = 50;
inline constexpr int kSmallestDisplayPixels = 6;

// Makes a font for every big_font control of `dialog`, sets it on the control and returns
// them all (the caller deletes them once the controls have others or are gone). A window
// drawn larger than its template passes the limit scaled with it.
std::vector<HFONT> ApplyDisplayFonts(HWND window, const DialogTemplate& dialog,
                                     int largest_pixels = kLargestDisplayPixels);

}  // namespace orvalin::win32
