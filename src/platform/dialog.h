// Dialog templates as data, and the sink through which a running dialog reports its
// events. The Qt layer builds widgets from a DialogTemplate and routes every event to
// the DialogSink; the sink's owner maps (control, event) to its handlers.
#pragma once

#include <span>
#include <string_view>

#include "platform/controls.h"

namespace orvalin {

enum class ControlKind {
  kPushButton,
  kDefPushButton,  // the dialog's OK command
  kGroupBox,
  kStaticText,
  kSunkenStatic,  // static text with a sunken edge (the big displays)
  kPicture,       // caption names the picture resource, e.g. "131"
  kSlider,        // horizontal trackbar, no tick marks
  kAutoCheckBox,
  kAutoRadioButton,
  kEdit,     // single line, scrolls sideways, border
  kListBox,  // notifies selection changes, vertical scroll bar
  // Drop-down list (not editable), driven by the list calls; notifies the operator's
  // choices as kSelChange, never a SelectListEntry.
  kComboBox,
  // Where the logic draws a picture (platform/drawing.h) with Controls::SetDrawing.
  kDrawing,
};

struct ControlSpec {
  int id;  // -1 for a control the code never addresses
  ControlKind kind;
  std::string_view caption;
  int x, y, width, height;   // dialog units
  bool group_start = false;  // first of an exclusive radio group
  bool sorted = false;       // list box keeps its entries sorted
  bool big_font = false;     // drawn in the display font
  // For a display in the display font: the widest text it must show whole. The font is
  // the largest that fits every such display.
  std::string_view fit_text = {};
  // Shown when the pointer rests on the control (and read out as its description); empty:
  // none.
  std::string_view tooltip = {};
};

struct DialogTemplate {
  int resource_id;
  std::string_view caption;
  int width, height;                      // dialog units
  std::span<const ControlSpec> controls;  // template order = tab order
  // The operator may make the window larger than the template (never smaller): the
  // drawing controls take the extra room; the controls below them keep to the bottom edge,
  // and those in the right half of the template to the right edge.
  bool resizable = false;
};

enum class ControlEvent {
  kClicked,    // push button, check box or radio button clicked
  kSelChange,  // list box selection changed
  kHScroll,    // any horizontal-scroll notification of a slider
  kEditChange  // edit text changed by the operator
};

// Results of a modal run.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

class DialogSink {
 public:
  virtual ~DialogSink() = default;
  // Called once the controls exist, before the dialog is shown. Return true to let the
  // framework place the focus on the first control in tab order.
  virtual bool OnInitDialog(Controls& controls) = 0;
  virtual void OnControlEvent(int id, ControlEvent event) = 0;
  // Enter on the default button (or Enter with no push button focused).
  virtual void OnOK() = 0;
  // Escape or the close box.
  virtual void OnCancel() = 0;
  // The window is going away, whichever way it was closed (after OnOK/OnCancel ended it).
  virtual void OnDestroy() {}
};

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // Builds the dialog from the template, runs it modally (timers and posted tasks keep
  // being served) and returns the result given to Controls::EndDialog.
  virtual int RunModal(const DialogTemplate& dialog, DialogSink& sink) = 0;
};

}  // namespace orvalin
