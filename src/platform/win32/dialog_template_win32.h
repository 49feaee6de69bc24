// A DialogTemplate as an in-memory Win32 dialog template (DLGTEMPLATEEX), for
// DialogBoxIndirectParam: the same control table, in dialog units, which are Windows's
// own; template order is tab order. The dialog font is "MS Shell Dlg" 8 point, the
// font the original dialogs' units were drawn in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

namespace orvalin::win32 {

// The dialog font's size, in points; its face is the dialog's own (WM_GETFONT).
inline constexpr int kDialogFontPoints = 8;
// A drop-down list's template height includes its opened list, in dialog units.
inline constexpr int kDropDownUnits = 60;

// The template's bytes, as 16-bit words (the alignment Windows requires of it).
std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& dialog);

// The window styles of one control kind (WS_CHILD | WS_VISIBLE and the kind's own), and
// its extended styles.
std::uint32_t ControlStyle(const ControlSpec& control);
std::uint32_t ControlExStyle(const ControlSpec& control);

}  // namespace orvalin::win32
