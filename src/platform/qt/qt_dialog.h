// A dialog built from a DialogTemplate: fixed size unless the template lets the operator
// resize it, controls placed in dialog units of the
// dialog font, tab order as the template lists them. Every control event goes to the
// DialogSink by control number; the sink works the controls through Controls.
//
// Keys and closing, as dialog managers do it: Escape and the close box call OnCancel;
// Enter calls OnOK, or clicks the default push button when the template has one; with a
// push button focused, Enter clicks that button. Clicking a push button numbered kIdOk or
// kIdCancel calls OnOK or OnCancel. Nothing ends the dialog but Controls::EndDialog.
//
// Screen readers: a screen reader's Press, Toggle and SetFocus act as the mouse and the
// keyboard do. A check box or radio button changed other than by a click (a screen reader's
// Toggle) reports kClicked once, on the next turn of the event loop; a click reports at once.
#pragma once

#include <QDialog>
#include <QString>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/qt/scaled_style.h"

class QAbstractButton;
class QPushButton;

namespace orvalin::qt {

class QtDialog final : public QDialog, public Controls {
 public:
  // `owner` (the dialog running below this one, or null) is disabled while this one runs.
  QtDialog(const DialogTemplate& dialog, DialogSink& sink, QWidget* owner = nullptr);

  // The widget of control `id`; null for a number the template does not have.
  QWidget* Control(int id) const;
  // The widget of the template's control at `index` (template order); null past the end.
  QWidget* ControlAt(std::size_t index) const;
  // Gives the focus to the first enabled tab stop, in template order.
  void FocusFirstTabStop();
  // True once EndDialog has been called.
  bool Ended() const { return ended_; }

  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetText(int id, std::string_view text) override;
  std::string GetText(int id) const override;
  void SetCheck(int id, int state) override;
  int GetCheck(int id) const override;
  void SetSliderRange(int id, int minimum, int maximum) override;
  void SetSliderPos(int id, int position) override;
  int GetSliderPos(int id) const override;
  void AddListEntry(int id, std::string_view text) override;
  void SelectListEntry(int id, int position) override;
  int GetListSelection(int id) const override;
  std::string GetListEntry(int id, int position) const override;
  int GetListCount(int id) const override;
  void SetToolTip(int id, std::string_view text) override;
  void SetScale(int percent) override;
  PixelSize ScreenRoom() const override;
  PixelSize WindowSizeAt(int percent) const override;
  void SetDrawing(int id, const Drawing& drawing) override;
  void SetLamp(int id, Lamp lamp) override;
  void SetTitle(std::string_view title) override;
  std::string GetTitle() const override;
  void EndDialog(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  struct Entry {
    QWidget* widget;
    ControlKind kind;
    bool sorted;          // list box keeps its entries in order
    int template_width;   // pixels, as the template gives it at the dialog's scale
    bool named_by_label;  // a screen reader calls it by its label, not by its text
    QString text;         // a slider's text: kept for GetText, never shown
  };
  void Route(const ControlSpec& entry, QWidget* widget);
  void RouteCheckable(int id, QAbstractButton* button);
  void OnStateChanged(int id);
  void ApplyDisplayFont();
  QSize TemplateSize(int percent) const;
  void SetTemplateSize();
  void PlaceControls();
  void KeepOnScreen();
  void NameForScreenReaders(const DialogTemplate& dialog, std::size_t index, QWidget* widget);
  template <typename T>
  T* Find(int id) const;

  const DialogTemplate template_;  // its controls are static data
  DialogSink& sink_;
  int scale_ = 100;            // per cent of the template's size
  ScaledStyle* scaled_style_;  // the check boxes', radio buttons' and sliders' style
  int drawing_bottom_ = 0;     // dialog units: controls below it keep to a resized bottom edge
  std::map<int, Entry> controls_;
  std::vector<QWidget*> widgets_;  // template order
  std::vector<QWidget*> tab_order_;
  QPushButton* default_button_ = nullptr;
  std::set<int> unreported_changes_;  // check boxes and radio buttons changed, not yet reported
  bool ended_ = false;
};

}  // namespace orvalin::qt
