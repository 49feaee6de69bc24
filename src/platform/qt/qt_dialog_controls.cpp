// QtDialog's Controls: the calls the dialog logic makes, on the widgets by number.
// Setting a state from the logic never raises a control event, as with window messages.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "platform/qt/control_factory.h"
#include "platform/qt/drawing_painter.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/resources.h"

namespace orvalin::qt {

namespace {

// The dialog logic reads at most this many characters of a control's text.
constexpr qsizetype kMaxTextRead = 255;

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) {
  return text.left(kMaxTextRead).toStdString();
}

}  // namespace

template <typename T>
T* QtDialog::Find(int id) const {
  return qobject_cast<T*>(Control(id));
}

void QtDialog::Enable(int id, bool enabled) {
  if (QWidget* widget = Control(id))
    widget->setEnabled(enabled);
}

bool QtDialog::IsEnabled(int id) const {
  const QWidget* widget = Control(id);
  return widget && widget->isEnabled();
}

void QtDialog::SetText(int id, std::string_view text) {
  const auto it = controls_.find(id);
  if (it == controls_.end())
    return;
  Entry& control = it->second;
  if (control.kind == ControlKind::kPicture) {
    // Written on the picture's display; read out as the picture's description.
    const auto row = std::ranges::find(template_.controls, id, &ControlSpec::id);
    const QPixmap drawn = PictureWithText(PictureResourceOf(*row), FromView(text));
    if (auto* label = qobject_cast<QLabel*>(control.widget); label && !drawn.isNull()) {
      label->setPixmap(drawn);
      label->setAccessibleDescription(FromView(text));
    }
    return;
  }
  QWidget* widget = control.widget;
  const QString value = FromView(text);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
    if (control.kind == ControlKind::kStaticText)
      FitStaticText(*label, control.template_width);
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    box->setTitle(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
    return;  // an edit box's name is its label's, not its contents
  }
  if (!control.named_by_label) {
    widget->setAccessibleName(value);  // a new caption
  } else if (control.kind == ControlKind::kSlider) {
    control.text = value;
  } else if (!widget->accessibleName().isEmpty() && widget->accessibleDescription() != value) {
    // The value after the display's name. Set only when it changes: the Doppler figure is
    // written twice a second, and each change is an event to the screen reader.
    widget->setAccessibleDescription(value);
  }
}

std::string QtDialog::GetText(int id) const {
  const auto it = controls_.find(id);
  if (it == controls_.end())
    return {};
  const QWidget* widget = it->second.widget;
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return ToStd(button->text());
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget))
    return ToStd(label->text());
  if (const auto* box = qobject_cast<const QGroupBox*>(widget))
    return ToStd(box->title());
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
    return ToStd(edit->text());
  return ToStd(it->second.text);
}

void QtDialog::SetCheck(int id, int state) {
  if (auto* check = Find<QCheckBox>(id)) {
    QSignalBlocker quiet(check);
    check->setCheckState(state == kChecked         ? Qt::Checked
                         : state == kIndeterminate ? Qt::PartiallyChecked
                                                   : Qt::Unchecked);
  } else if (auto* radio = Find<QRadioButton>(id)) {
    QSignalBlocker quiet(radio);
    radio->setChecked(state == kChecked);
  }
}

int QtDialog::GetCheck(int id) const {
  if (const auto* check = Find<QCheckBox>(id)) {
    switch (check->checkState()) {
      case Qt::Checked:
        return kChecked;
      case Qt::PartiallyChecked:
        return kIndeterminate;
      case Qt::Unchecked:
        return kUnchecked;
    }
  }
  if (const auto* radio = Find<QRadioButton>(id))
    return radio->isChecked() ? kChecked : kUnchecked;
  return kUnchecked;
}

void QtDialog::SetSliderRange(int id, int minimum, int maximum) {
  if (auto* slider = Find<QSlider>(id)) {
    QSignalBlocker quiet(slider);
    slider->setRange(minimum, maximum);
    // Page size of a trackbar: a fifth of its range.
    slider->setPageStep(std::max(1, (maximum - minimum) / 5));
  }
}

void QtDialog::SetSliderPos(int id, int position) {
  if (auto* slider = Find<QSlider>(id)) {
    QSignalBlocker quiet(slider);
    slider->setValue(position);  // kept within the range by the slider
  }
}

int QtDialog::GetSliderPos(int id) const {
  const auto* slider = Find<QSlider>(id);
  return slider ? slider->value() : 0;
}

void QtDialog::AddListEntry(int id, std::string_view text) {
  const auto it = controls_.find(id);
  if (it == controls_.end())
    return;
  if (auto* combo = qobject_cast<QComboBox*>(it->second.widget)) {
    QSignalBlocker quiet(combo);
    combo->addItem(FromView(text));
    return;
  }
  auto* list = qobject_cast<QListWidget*>(it->second.widget);
  if (!list)
    return;
  QSignalBlocker quiet(list);
  const QString entry = FromView(text);
  int row = list->count();
  if (it->second.sorted) {
    // Sorted list boxes order without regard to case.
    for (int i = 0; i < list->count(); ++i) {
      if (QString::compare(entry, list->item(i)->text(), Qt::CaseInsensitive) < 0) {
        row = i;
        break;
      }
    }
  }
  auto* item = new QListWidgetItem(entry);
  item->setToolTip(entry);  // the list shows only the start of a long entry
  list->insertItem(row, item);
}

void QtDialog::SelectListEntry(int id, int position) {
  if (auto* combo = Find<QComboBox>(id)) {
    QSignalBlocker quiet(combo);
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
    return;
  }
  auto* list = Find<QListWidget>(id);
  if (!list)
    return;
  QSignalBlocker quiet(list);
  if (position >= 0 && position < list->count()) {
    list->setCurrentRow(position, QItemSelectionModel::ClearAndSelect);
  } else {
    list->clearSelection();
    list->setCurrentRow(-1);
  }
}

int QtDialog::GetListSelection(int id) const {
  if (const auto* combo = Find<QComboBox>(id))
    return combo->currentIndex();
  const auto* list = Find<QListWidget>(id);
  if (!list)
    return -1;
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

std::string QtDialog::GetListEntry(int id, int position) const {
  if (const auto* combo = Find<QComboBox>(id)) {
    return position >= 0 && position < combo->count() ? combo->itemText(position).toStdString()
                                                      : std::string();
  }
  const auto* list = Find<QListWidget>(id);
  if (!list || position < 0 || position >= list->count())
    return {};
  return list->item(position)->text().toStdString();
}

int QtDialog::GetListCount(int id) const {
  if (const auto* combo = Find<QComboBox>(id))
    return combo->count();
  const auto* list = Find<QListWidget>(id);
  return list ? list->count() : 0;
}

void QtDialog::SetDrawing(int id, const Drawing& drawing) {
  const auto it = controls_.find(id);
  // The control factory makes a DrawingWidget for every drawing control, and nothing else.
  if (it != controls_.end() && it->second.kind == ControlKind::kDrawing)
    static_cast<DrawingWidget*>(it->second.widget)->SetDrawing(drawing);
}

void QtDialog::SetLamp(int id, Lamp lamp) {
  const auto it = controls_.find(id);
  if (it == controls_.end() || it->second.kind != ControlKind::kSunkenStatic)
    return;
  QWidget* widget = it->second.widget;
  // The style's own colours when off; lit, a background that reads from across the shack
  // and a text colour that keeps its contrast.
  QPalette palette = widget->parentWidget() ? widget->parentWidget()->palette() : QPalette();
  if (lamp != Lamp::kOff) {
    const bool keyed = lamp == Lamp::kTransmitting;
    palette.setColor(QPalette::Window, keyed ? QColor(0xc0, 0x00, 0x00) : QColor(0xff, 0xbf, 0x00));
    palette.setColor(QPalette::WindowText, keyed ? QColor(Qt::white) : QColor(Qt::black));
  }
  widget->setAutoFillBackground(lamp != Lamp::kOff);
  widget->setPalette(palette);
}

void QtDialog::SetTitle(std::string_view title) {
  setWindowTitle(FromView(title));
}

std::string QtDialog::GetTitle() const {
  return windowTitle().toStdString();
}

}  // namespace orvalin::qt
