// The logic's view of a dialog's controls, addressed by template number.
// Implemented by the Qt layer (platform/qt) and by a recording fake in tests.
// Calls come from the user-interface thread only. A number with no control is ignored
// by setters and reads as empty / 0 / -1 by getters; nothing throws.
#pragma once

#include <string>
#include <string_view>

#include "platform/drawing.h"

namespace orvalin {

// A size on the screen, in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
};

// Check state as the dialog framework reports it.
enum CheckState : int { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

// How a lamp (a value display that tells the transmitter's state) is lit. The layer picks
// the colours: kOff is the dialog's own, kArmed a caution colour (amber), kTransmitting a
// colour that cannot be missed (red).
enum class Lamp { kOff, kArmed, kTransmitting };

class Controls {
 public:
  virtual ~Controls() = default;

  virtual void Enable(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) const = 0;

  // On a picture (ControlKind::kPicture) that has a display, as the K3's has, the text is
  // written on that display; on one without, it is ignored.
  virtual void SetText(int id, std::string_view text) = 0;
  // At most 255 characters, as the dialogs read their edit boxes.
  virtual std::string GetText(int id) const = 0;

  virtual void SetCheck(int id, int state) = 0;
  virtual int GetCheck(int id) const = 0;

  // Slider (trackbar). Setting the position clamps it to the range and raises no
  // scroll notification.
  virtual void SetSliderRange(int id, int minimum, int maximum) = 0;
  virtual void SetSliderPos(int id, int position) = 0;
  virtual int GetSliderPos(int id) const = 0;

  // List boxes. Positions count from 0; -1 means no selection.
  virtual void AddListEntry(int id, std::string_view text) = 0;
  virtual void SelectListEntry(int id, int position) = 0;
  virtual int GetListSelection(int id) const = 0;
  virtual std::string GetListEntry(int id, int position) const = 0;
  virtual int GetListCount(int id) const = 0;

  // A text shown when the pointer rests on the control (the whole of a shortened text);
  // empty removes it.
  virtual void SetToolTip(int id, std::string_view text) = 0;

  // Draws the dialog at `percent` of its template size: the dialog font, the window, every
  // control and the big displays grow together. 100 is the template's own size; a value
  // outside 100..300 is taken as the nearest of the two.
  // After it, the window is moved as far as needed to lie whole on its screen's free area.
  virtual void SetScale(int percent) = 0;
  // The free area of the screen the window is on (task bars and panels left out); {0, 0}
  // when there is no screen to ask.
  virtual PixelSize ScreenRoom() const { return {}; }
  // The whole window's size, frame and title bar included, as SetScale(percent) would make it.
  virtual PixelSize WindowSizeAt(int /*percent*/) const { return {}; }
  // A drawing control (ControlKind::kDrawing) shows `drawing`, scaled to fit it. Other
  // controls ignore it.
  virtual void SetDrawing(int /*id*/, const Drawing& /*drawing*/) {}
  // Lights a value display (ControlKind::kSunkenStatic) as `lamp` says; its text is set
  // apart with SetText. Other controls ignore it.
  virtual void SetLamp(int id, Lamp lamp) = 0;

  virtual void SetTitle(std::string_view title) = 0;
  virtual std::string GetTitle() const = 0;

  // Ends the modal run of the dialog these controls belong to, with the given result.
  virtual void EndDialog(int result) = 0;
};

}  // namespace orvalin
