// The font of the big displays: bold Arial at the largest pixel height, not above 50, at
// which each display's widest text fits inside it (as on Linux).
#pragma once

#include <windows.h>

#include "platform/dialog.h"

namespace orvalin::win32 {

inline constexpr int kLargestDisplayPixels = 50;
inline constexpr int kSmallestDisplayPixels = 6;

// Makes the font, sets it on every big_font control of `dialog` and returns it (the caller
// deletes it after the dialog); null when the dialog has no such control.
HFONT ApplyDisplayFont(HWND window, const DialogTemplate& dialog);

}  // namespace orvalin::win32
