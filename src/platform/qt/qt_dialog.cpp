#include "platform/qt/qt_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <algorithm>

#include "platform/qt/accessible_names.h"
#include "platform/qt/control_factory.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/display_font.h"

namespace orvalin::qt {

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtDialog::QtDialog(const DialogTemplate& dialog, DialogSink& sink, QWidget* owner)
    : QDialog(owner), template_(dialog), sink_(sink), scaled_style_(new ScaledStyle) {
  scaled_style_->setParent(this);
  // A caption with a close box, no minimise box; a maximise box only when resizable.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 (dialog.resizable ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags()));
  setFont(DialogFont());
  setWindowTitle(FromView(dialog.caption));
  const BaseUnits units = BaseUnitsOf(font());
  SetTemplateSize();

  QButtonGroup* radio_group = nullptr;
  for (const ControlSpec& entry : dialog.controls) {
    QWidget* widget = CreateControl(entry, *this, units);
    widgets_.push_back(widget);
    if (entry.kind == ControlKind::kAutoCheckBox || entry.kind == ControlKind::kAutoRadioButton ||
        entry.kind == ControlKind::kSlider)
      widget->setStyle(scaled_style_);
    if (entry.kind == ControlKind::kDrawing)
      drawing_bottom_ = std::max(drawing_bottom_, entry.y + entry.height);
    if (entry.id != -1)
      controls_[entry.id] = Entry{widget,
                                  entry.kind,
                                  entry.sorted,
                                  ToPixels(0, 0, entry.width, 0, units).width(),
                                  NamedByLabel(entry),
                                  {}};
    NameForScreenReaders(dialog, widgets_.size() - 1, widget);
    Route(entry, widget);

    if (entry.group_start)
      radio_group = nullptr;
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      if (!radio_group)
        radio_group = new QButtonGroup(this);
      radio_group->addButton(radio);
    }
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (!tab_order_.empty())
        QWidget::setTabOrder(tab_order_.back(), widget);
      tab_order_.push_back(widget);
    }
    if (entry.kind == ControlKind::kDefPushButton) {
      default_button_ = qobject_cast<QPushButton*>(widget);
    }
  }
  ApplyDisplayFont();
}

void QtDialog::Route(const ControlSpec& entry, QWidget* widget) {
  if (entry.id == -1)
    return;
  const int id = entry.id;
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] {
      if (id == kIdOk) {
        sink_.OnOK();
      } else if (id == kIdCancel) {
        sink_.OnCancel();
      } else {
        sink_.OnControlEvent(id, ControlEvent::kClicked);
      }
    });
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    RouteCheckable(id, check);
    connect(check, &QCheckBox::stateChanged, this, [this, id] { OnStateChanged(id); });
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    RouteCheckable(id, radio);
    // Only the button that became checked reports, as a click reports only the button clicked.
    connect(radio, &QAbstractButton::toggled, this, [this, id](bool checked) {
      if (checked)
        OnStateChanged(id);
    });
  } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
    // Every move by the operator, and the end of a drag (which finds no new position).
    const auto scrolled = [this, id] { sink_.OnControlEvent(id, ControlEvent::kHScroll); };
    connect(slider, &QSlider::valueChanged, this, scrolled);
    connect(slider, &QSlider::sliderReleased, this, scrolled);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    connect(list, &QListWidget::itemSelectionChanged, this,
            [this, id] { sink_.OnControlEvent(id, ControlEvent::kSelChange); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // `activated`: the operator's choice only, even of the entry already chosen.
    connect(combo, &QComboBox::activated, this,
            [this, id] { sink_.OnControlEvent(id, ControlEvent::kSelChange); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textEdited, this,
            [this, id] { sink_.OnControlEvent(id, ControlEvent::kEditChange); });
  }
}

// A click changes the state and then reports `clicked`, in one call; a screen reader's
// Toggle changes the state alone. So a change of state waits for the next turn of the event
// loop and reports only if no click has reported it by then: every change the operator makes
// reaches the logic exactly once, and a click on a radio button already checked still
// reports, as the logic expects. SetCheck blocks the signals and reports nothing.
void QtDialog::RouteCheckable(int id, QAbstractButton* button) {
  connect(button, &QAbstractButton::clicked, this, [this, id] {
    unreported_changes_.erase(id);
    sink_.OnControlEvent(id, ControlEvent::kClicked);
  });
}

void QtDialog::OnStateChanged(int id) {
  unreported_changes_.insert(id);
  QMetaObject::invokeMethod(
      this,
      [this, id] {
        if (unreported_changes_.erase(id) != 0)
          sink_.OnControlEvent(id, ControlEvent::kClicked);
      },
      Qt::QueuedConnection);
}

void QtDialog::NameForScreenReaders(const DialogTemplate& dialog, std::size_t index,
                                    QWidget* widget) {
  const ControlSpec& entry = dialog.controls[index];
  if (!NamedByLabel(entry))
    return;
  widget->setAccessibleName(FromView(LabelOf(dialog, index)));
  // A display with a label is read as "label, value"; one without is read by its text.
  if (ShowsValue(entry) && !widget->accessibleName().isEmpty())
    widget->setAccessibleDescription(FromView(entry.caption));
}

void QtDialog::ApplyDisplayFont() {
  for (const ControlSpec& entry : template_.controls) {
    if (!entry.big_font || entry.id == -1)
      continue;
    QWidget* widget = Control(entry.id);
    widget->setFont(FitDisplayFont(DisplayFit{widget->contentsRect(), FromView(entry.fit_text)},
                                   kLargestDisplayPixels * scale_ / 100));
  }
}

QSize QtDialog::TemplateSize(int percent) const {
  // The units of the unscaled font, scaled: the window's size follows the percentage
  // exactly, and the font grown with it fills the same boxes.
  return ToPixels(0, 0, template_.width, template_.height, BaseUnitsOf(DialogFont()), percent)
      .size();
}

void QtDialog::SetTemplateSize() {
  const QSize size = TemplateSize(scale_);
  if (!template_.resizable) {
    setFixedSize(size);
    return;
  }
  setMinimumSize(size);
  resize(size);
}

void QtDialog::SetScale(int percent) {
  percent = std::clamp(percent, 100, 300);
  if (percent == scale_)
    return;
  scale_ = percent;
  setFont(ScaledDialogFont(percent));
  scaled_style_->SetPercent(percent);
  SetTemplateSize();
  for (std::size_t index = 0; index < widgets_.size(); ++index) {
    // A group box drawn by its style sheet no longer takes the dialog's font by itself.
    if (template_.controls[index].kind == ControlKind::kGroupBox)
      widgets_[index]->setFont(font());
  }
  PlaceControls();
  ApplyDisplayFont();
  KeepOnScreen();
}

// At the scale's template rectangles, and in a resized window moved or grown by the extra
// room as DialogTemplate::resizable says.
void QtDialog::PlaceControls() {
  const BaseUnits units = BaseUnitsOf(DialogFont());
  const QSize extra = template_.resizable ? size() - TemplateSize(scale_) : QSize(0, 0);
  for (std::size_t index = 0; index < widgets_.size(); ++index) {
    const ControlSpec& entry = template_.controls[index];
    QWidget& widget = *widgets_[index];
    PlaceControl(entry, widget, units, scale_);
    if (entry.id != -1)
      controls_[entry.id].template_width = ToPixels(0, 0, entry.width, 0, units, scale_).width();
    if (extra.width() <= 0 && extra.height() <= 0)
      continue;
    if (entry.kind == ControlKind::kDrawing) {
      widget.resize(widget.size() + extra);
      continue;
    }
    const int right = 2 * entry.x >= template_.width ? extra.width() : 0;
    const int down = drawing_bottom_ > 0 && entry.y >= drawing_bottom_ ? extra.height() : 0;
    widget.move(widget.pos() + QPoint(right, down));
  }
}

void QtDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (template_.resizable)
    PlaceControls();
}

// The whole frame inside the screen's free area, as far as it is not larger.
void QtDialog::KeepOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr || !isVisible())
    return;
  const QRect room = screen->availableGeometry();
  const QRect frame = frameGeometry();
  const int x = std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width()));
  const int y = std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height()));
  if (x != frame.left() || y != frame.top())
    move(pos() + QPoint(x - frame.left(), y - frame.top()));
}

PixelSize QtDialog::ScreenRoom() const {
  const QScreen* screen = this->screen();
  if (screen == nullptr)
    return {};
  const QSize room = screen->availableGeometry().size();
  return {room.width(), room.height()};
}

PixelSize QtDialog::WindowSizeAt(int percent) const {
  QSize frame = frameGeometry().size() - size();
  // Before it is first shown the window has no frame yet: a title bar's height is the
  // least it will take.
  if (frame.height() <= 0)
    frame = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const QSize whole = TemplateSize(std::clamp(percent, 100, 300)) + frame;
  return {whole.width(), whole.height()};
}

void QtDialog::SetToolTip(int id, std::string_view text) {
  if (QWidget* widget = Control(id))
    widget->setToolTip(FromView(text));
}

QWidget* QtDialog::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.widget;
}

QWidget* QtDialog::ControlAt(std::size_t index) const {
  return index < widgets_.size() ? widgets_[index] : nullptr;
}

void QtDialog::FocusFirstTabStop() {
  for (QWidget* widget : tab_order_) {
    if (widget->isEnabled()) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void QtDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A focused push button has taken its own Enter before it gets here.
    if (!default_button_) {
      sink_.OnOK();
    } else if (default_button_->isEnabled()) {
      default_button_->click();
    }
    return;
  }
  QDialog::keyPressEvent(event);  // Escape comes back as reject()
}

void QtDialog::reject() {
  sink_.OnCancel();
}

void QtDialog::EndDialog(int result) {
  ended_ = true;
  done(result);
}

}  // namespace orvalin::qt
