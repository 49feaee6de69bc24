#include "platform/qt/control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <charconv>

#include "platform/qt/accessible_names.h"
#include "platform/qt/drawing_painter.h"
#include "platform/qt/resources.h"

namespace orvalin::qt {

namespace {

QString Caption(const ControlSpec& entry) {
  return QString::fromUtf8(entry.caption.data(), static_cast<qsizetype>(entry.caption.size()));
}

QWidget* CreateWidget(const ControlSpec& entry, QWidget& dialog) {
  const QString caption = Caption(entry);
  switch (entry.kind) {
    case ControlKind::kPushButton:
      return new QPushButton(caption, &dialog);
    case ControlKind::kDefPushButton: {
      auto* button = new QPushButton(caption, &dialog);
      button->setDefault(true);
      return button;
    }
    case ControlKind::kGroupBox: {
      auto* box = new QGroupBox(caption, &dialog);
      box->setAttribute(Qt::WA_TransparentForMouseEvents);
      // The frame line runs through the middle of the title, as the templates expect:
      // the first controls sit just under the top of the box.
      box->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
          "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
      return box;
    }
    case ControlKind::kStaticText: {
      auto* label = new QLabel(caption, &dialog);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::kSunkenStatic: {
      auto* label = new QLabel(caption, &dialog);
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      label->setLineWidth(1);
      label->setIndent(0);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return label;
    }
    case ControlKind::kPicture: {
      auto* label = new QLabel(&dialog);
      const int resource = PictureResourceOf(entry);
      label->setPixmap(Picture(resource));
      label->setAccessibleName(PictureDescription(resource));
      return label;
    }
    case ControlKind::kSlider: {
      auto* slider = new QSlider(Qt::Horizontal, &dialog);
      slider->setTickPosition(QSlider::NoTicks);
      return slider;
    }
    case ControlKind::kAutoCheckBox:
      return new QCheckBox(caption, &dialog);
    case ControlKind::kAutoRadioButton:
      return new QRadioButton(caption, &dialog);
    case ControlKind::kEdit:
      return new QLineEdit(caption, &dialog);
    case ControlKind::kListBox: {
      auto* list = new QListWidget(&dialog);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // No sideways scrolling, which would take a row: a long entry (a sound card's
      // description and its ALSA name) wraps onto as many lines as it needs, whole.
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setWordWrap(true);
      list->setTextElideMode(Qt::ElideNone);
      list->setResizeMode(QListView::Adjust);
      return list;
    }
    case ControlKind::kComboBox:
      return new QComboBox(&dialog);
    case ControlKind::kDrawing:
      return new DrawingWidget(&dialog);
  }
  return new QWidget(&dialog);
}

// A list box shows whole rows, as list boxes do unless told otherwise: it gives up the
// height that would show a last row cut in half.
// A row of one line is the measure.
void FitWholeRows(QListWidget& list) {
  const QSignalBlocker quiet(&list);
  list.addItem(QStringLiteral("Ag"));
  const int row = list.sizeHintForRow(list.count() - 1);
  delete list.takeItem(list.count() - 1);
  if (row <= 0)
    return;
  const int frame = 2 * list.frameWidth();
  const int rows = std::max(1, (list.height() - frame) / row);
  list.resize(list.width(), rows * row + frame);
}

}  // namespace

void FitStaticText(QLabel& label, int template_width) {
  const QFontMetrics metrics(label.font());
  const bool one_line = label.height() < 2 * metrics.height();
  label.setWordWrap(!one_line);
  if (one_line) {
    label.resize(std::max(template_width, metrics.horizontalAdvance(label.text()) + 1),
                 label.height());
  }
}

int PictureResourceOf(const ControlSpec& entry) {
  int number = 0;
  const auto* first = entry.caption.data();
  const auto* last = first + entry.caption.size();
  const auto result = std::from_chars(first, last, number);
  return (result.ec == std::errc() && result.ptr == last) ? number : 0;
}

void PlaceControl(const ControlSpec& entry, QWidget& widget, BaseUnits units, int percent) {
  QRect rect = ToPixels(entry.x, entry.y, entry.width, entry.height, units, percent);
  if (entry.kind == ControlKind::kPicture) {
    if (auto* label = qobject_cast<QLabel*>(&widget); !label->pixmap().isNull()) {
      rect.setSize(label->pixmap().size() * percent / 100);
      label->setScaledContents(percent != 100);
    }
  }
  widget.setGeometry(rect);
  if (entry.kind == ControlKind::kStaticText)
    FitStaticText(*qobject_cast<QLabel*>(&widget), rect.width());
  if (entry.kind == ControlKind::kListBox)
    FitWholeRows(*qobject_cast<QListWidget*>(&widget));
}

QWidget* CreateControl(const ControlSpec& entry, QWidget& dialog, BaseUnits units) {
  QWidget* widget = CreateWidget(entry, dialog);
  PlaceControl(entry, *widget, units, 100);
  if (entry.kind != ControlKind::kPicture && !NamedByLabel(entry))
    widget->setAccessibleName(Caption(entry));
  if (!entry.tooltip.empty()) {
    const QString tip =
        QString::fromUtf8(entry.tooltip.data(), static_cast<qsizetype>(entry.tooltip.size()));
    widget->setToolTip(tip);
    widget->setAccessibleDescription(tip);
  }
  if (entry.kind == ControlKind::kGroupBox)
    widget->lower();
  return widget;
}

}  // namespace orvalin::qt
