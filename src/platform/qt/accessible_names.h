// What a screen reader calls each control of a template. A control with a caption of its
// own (button, check box, radio button, group box, label) is called by its caption. An edit,
// list, slider or value display has none: it is called by its label, found in the template
// as a reader would find it on the screen.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/dialog.h"

namespace orvalin::qt {

// An edit, list, slider or value display: named by a label, not by its caption.
bool NamedByLabel(const ControlSpec& entry);

// A value display: a static the logic writes its figures or status into.
bool ShowsValue(const ControlSpec& entry);

// The label of the control at `index`: the nearest label left of it on the same line,
// else the caption of the smallest group box around it; empty when there is none (a
// display with no label is then read by its text alone).
std::string_view LabelOf(const DialogTemplate& dialog, std::size_t index);

}  // namespace orvalin::qt
