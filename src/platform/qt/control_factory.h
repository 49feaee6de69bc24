// One widget per template control: the kind's widget class, caption, place and size.
#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/dialog.h"
#include "platform/qt/dialog_units.h"

namespace orvalin::qt {

// A child of `dialog` at the control's rectangle (a picture takes its picture's size, as
// bitmap statics do). Group boxes are lowered and let clicks through to the controls
// inside them, which the template may list before the box.
QWidget* CreateControl(const ControlSpec& entry, QWidget& dialog, BaseUnits units);

// Puts a control made by CreateControl at its rectangle at `percent` of the template's
// size; a picture is drawn at that percentage of its own size, and a list box keeps only
// the height of its whole rows.
void PlaceControl(const ControlSpec& entry, QWidget& widget, BaseUnits units, int percent);

// A one-line static text stays on one line and grows to the right, never narrower than
// `template_width`, so that its whole text shows: the templates were laid out for a
// narrower font. Texts of several lines wrap inside the template's box.
void FitStaticText(QLabel& label, int template_width);

// The picture resource a picture control's caption names, e.g. "131"; 0 when none.
int PictureResourceOf(const ControlSpec& entry);

}  // namespace orvalin::qt
