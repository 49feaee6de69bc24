// A picture of the program's resources with a text written on its display, as the Qt
// layer does it (platform/qt/resources.cpp): the K3 picture showing the working frequency.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvalin::win32 {

// The K3 picture, the one picture of the templates that has a display.
inline constexpr int kTransceiverResource = 131;

// A new bitmap (the caller deletes it) of picture `resource` with `text` on its display;
// null for a picture without a display or one that does not load.
HBITMAP PictureWithText(int resource, std::string_view text);

}  // namespace orvalin::win32
