// The main window built offscreen from its template: every control where the template
// puts it, tab order, names for screen readers, and big displays that show their text.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>

#include "console/main_dialog_template.h"
#include "console/main_window_view.h"
#include "console/window_scale.h"
#include "fakes/longest_window_texts.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/display_font.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/resources.h"
#include "recording_sink.h"
#include "test_application.h"

namespace orvalin::qt {
namespace {

class MainDialogLayout : public ::testing::Test {
 protected:
  QApplication& application = testing::TestApplication();
  const DialogTemplate& tmpl = main_dialog::Template();
  testing::RecordingSink sink;
  QtDialog dialog{tmpl, sink};
};

bool KindMatches(ControlKind kind, QWidget* w) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
      return qobject_cast<QPushButton*>(w) != nullptr;
    case ControlKind::kGroupBox:
      return qobject_cast<QGroupBox*>(w) != nullptr;
    case ControlKind::kStaticText:
    case ControlKind::kSunkenStatic:
    case ControlKind::kPicture:
      return qobject_cast<QLabel*>(w) != nullptr;
    case ControlKind::kSlider:
      return qobject_cast<QSlider*>(w) != nullptr;
    case ControlKind::kAutoCheckBox:
      return qobject_cast<QCheckBox*>(w) != nullptr;
    case ControlKind::kComboBox:
      return qobject_cast<QComboBox*>(w) != nullptr;
    default:
      return false;
  }
}

TEST_F(MainDialogLayout, EveryControlSitsWhereTheTemplatePutsIt) {
  const BaseUnits units = BaseUnitsOf(dialog.font());
  EXPECT_EQ(dialog.size(), ToPixels(0, 0, 398, 252, units).size());
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
  ASSERT_EQ(tmpl.controls.size(), 45u);
  for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
    const ControlSpec& entry = tmpl.controls[i];
    QWidget* widget = dialog.ControlAt(i);
    ASSERT_NE(widget, nullptr) << i;
    EXPECT_TRUE(KindMatches(entry.kind, widget)) << entry.caption;
    if (entry.id != -1) {
      EXPECT_EQ(dialog.Control(entry.id), widget) << entry.id;
    }
    const QRect expected = ToPixels(entry.x, entry.y, entry.width, entry.height, units);
    if (entry.kind == ControlKind::kPicture) {
      EXPECT_EQ(widget->pos(), expected.topLeft());
      EXPECT_EQ(widget->size(), QSize(124, 66)) << "the picture's own size";
    } else {
      EXPECT_EQ(widget->geometry(), expected) << entry.caption.data() << " " << entry.id;
    }
  }
  EXPECT_EQ(dialog.ControlAt(tmpl.controls.size()), nullptr);
}

TEST_F(MainDialogLayout, TabOrderFollowsTheTemplate) {
  const int expected[] = {1000, 1001, 1002, 1003, 1004, 1010, 1011, 1012, 1013, 1017,
                          1023, 1024, 1025, 1014, 1005, 1037, 1160, 1167, 1168};
  QWidget* widget = dialog.Control(expected[0]);
  for (int id : expected) {
    ASSERT_EQ(widget, dialog.Control(id)) << "expected " << id << " next";
    do {
      widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus));
  }
  EXPECT_EQ(widget, dialog.Control(expected[0])) << "the chain closes";
}

TEST_F(MainDialogLayout, ScreenReadersHearCaptionsAndWhatDisplaysShow) {
  EXPECT_EQ(dialog.Control(1013)->accessibleName(), "Setup");
  EXPECT_EQ(dialog.Control(1037)->accessibleName(), "Doppler Sync");
  EXPECT_EQ(dialog.Control(1009)->accessibleName(), "Doppler") << "its label";
  dialog.SetText(1009, " 107");
  EXPECT_EQ(dialog.Control(1009)->accessibleName(), "Doppler");
  EXPECT_EQ(dialog.Control(1009)->accessibleDescription(), " 107") << "what it shows";
  dialog.SetText(1006, " 20");
  EXPECT_EQ(dialog.Control(1006)->accessibleName(), "CW Speed WPM") << "its frame";
  EXPECT_EQ(dialog.Control(1006)->accessibleDescription(), " 20");
  dialog.SetText(1017, "CWSetSpeed");
  EXPECT_EQ(dialog.Control(1017)->accessibleName(), "CW Speed WPM") << "not its hidden text";
  EXPECT_EQ(dialog.GetText(1017), "CWSetSpeed");
  EXPECT_EQ(dialog.ControlAt(15)->accessibleName(), "K3 transceiver");
  dialog.SetText(1100, "K3 on /dev/ttyUSB0 (Com1), 38400 baud, answering");
  EXPECT_EQ(dialog.Control(1100)->accessibleName(), "Status") << "its label";
  EXPECT_EQ(dialog.Control(1100)->accessibleDescription(),
            "K3 on /dev/ttyUSB0 (Com1), 38400 baud, answering");
  EXPECT_FALSE(qobject_cast<QLabel*>(dialog.ControlAt(15))->pixmap().isNull());
  EXPECT_EQ(dialog.Control(1101)->accessibleName(), "TX") << "the lamp, by its label";
  EXPECT_EQ(dialog.Control(1101)->accessibleDescription(), "off");
  dialog.SetText(1101, "rig-control client 127.0.0.1:40312");
  EXPECT_EQ(dialog.Control(1101)->accessibleDescription(), "rig-control client 127.0.0.1:40312");
}

// Controls that are not frames never share a pixel, and each lies inside the window.
TEST_F(MainDialogLayout, NoControlOverlapsAnotherOrLeavesTheWindow) {
  const QRect window(QPoint(0, 0), dialog.size());
  for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
    const QRect a = dialog.ControlAt(i)->geometry();
    EXPECT_TRUE(window.contains(a)) << tmpl.controls[i].caption.data();
    if (tmpl.controls[i].kind == ControlKind::kGroupBox)
      continue;
    for (std::size_t j = i + 1; j < tmpl.controls.size(); ++j) {
      if (tmpl.controls[j].kind == ControlKind::kGroupBox)
        continue;
      EXPECT_FALSE(a.intersects(dialog.ControlAt(j)->geometry()))
          << tmpl.controls[i].caption.data() << " and " << tmpl.controls[j].caption.data();
    }
  }
}

// The transmit lamp is lit in a colour of its own, and off again in the window's.
TEST_F(MainDialogLayout, TheTransmitLampLightsAndGoesOut) {
  QWidget* lamp = dialog.Control(1101);
  const QColor normal = lamp->palette().color(QPalette::Window);
  dialog.SetLamp(1101, Lamp::kTransmitting);
  EXPECT_TRUE(lamp->autoFillBackground());
  EXPECT_EQ(lamp->palette().color(QPalette::Window), QColor(0xc0, 0x00, 0x00));
  EXPECT_EQ(lamp->palette().color(QPalette::WindowText), QColor(Qt::white));
  dialog.SetLamp(1101, Lamp::kArmed);
  EXPECT_EQ(lamp->palette().color(QPalette::Window), QColor(0xff, 0xbf, 0x00));
  dialog.SetLamp(1101, Lamp::kOff);
  EXPECT_FALSE(lamp->autoFillBackground());
  EXPECT_EQ(lamp->palette().color(QPalette::Window), normal);
  dialog.SetLamp(1013, Lamp::kTransmitting);
  EXPECT_FALSE(dialog.Control(1013)->autoFillBackground()) << "only a display is a lamp";
}

// Each big display in the largest bold font its own box holds: the figure's six characters
// ("-25363", the own echo at 10 GHz) whole at every window size, in digits at least twice
// as tall as the CW speed's, to be read from the dish controls.
TEST_F(MainDialogLayout, DisplaysShowTheirWidestTextWholeTheFigureTwiceTheSpeed) {
  auto* speed = qobject_cast<QLabel*>(dialog.Control(1006));
  auto* doppler = qobject_cast<QLabel*>(dialog.Control(1009));
  for (const int percent : {100, 125, 150, 175, 200, 250, 300}) {
    SCOPED_TRACE(percent);
    dialog.SetScale(percent);
    EXPECT_TRUE(doppler->font().bold());
    EXPECT_TRUE(FitsInside(doppler->font(), "-25363", doppler->contentsRect()));
    EXPECT_TRUE(FitsInside(speed->font(), "050", speed->contentsRect()));
    // Largest that fits: one pixel more no longer fits.
    for (QLabel* display : {doppler, speed}) {
      QFont bigger = display->font();
      bigger.setPixelSize(bigger.pixelSize() + 1);
      EXPECT_FALSE(
          FitsInside(bigger, display == doppler ? "-25363" : "050", display->contentsRect()));
    }
    EXPECT_GE(QFontMetrics(doppler->font()).capHeight(),
              2 * QFontMetrics(speed->font()).capHeight());
  }
  dialog.SetScale(100);
  EXPECT_GE(doppler->font().pixelSize(), 24) << "still a big display";
  EXPECT_EQ(dialog.Control(1013)->font(), DialogFont()) << "other controls keep the dialog font";
}

// The operating position reads the window from afar: at 200 % the window is twice its size
// (to a pixel's rounding), every control sits where the template puts it at that scale, and
// the big displays' font grows with the boxes. Back at 100 % all is as it was.
TEST_F(MainDialogLayout, ScalesAsAWholeWithTheWindowSize) {
  const QSize normal = dialog.size();
  const QFont display_font = dialog.Control(1009)->font();
  const QFont button_font = dialog.Control(1013)->font();
  dialog.SetScale(200);
  EXPECT_NEAR(dialog.width(), 2 * normal.width(), 1);
  EXPECT_NEAR(dialog.height(), 2 * normal.height(), 1);
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
  const BaseUnits units = BaseUnitsOf(DialogFont());
  for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
    const ControlSpec& entry = tmpl.controls[i];
    const QRect expected = ToPixels(entry.x, entry.y, entry.width, entry.height, units, 200);
    EXPECT_EQ(dialog.ControlAt(i)->pos(), expected.topLeft()) << entry.caption.data();
  }
  auto* doppler = qobject_cast<QLabel*>(dialog.Control(1009));
  EXPECT_GE(doppler->font().pixelSize(), 2 * display_font.pixelSize() - 2);
  EXPECT_TRUE(FitsInside(doppler->font(), "-25363", doppler->contentsRect()));
  EXPECT_NEAR(dialog.Control(1013)->font().pointSizeF(), 2 * button_font.pointSizeF(), 0.01);
  EXPECT_EQ(QFontInfo(dialog.ControlAt(4)->font()).pointSizeF(),
            QFontInfo(dialog.Control(1013)->font()).pointSizeF())
      << "the frames' captions grow too";
  EXPECT_EQ(dialog.ControlAt(15)->size(), QSize(248, 132)) << "the picture, twice its size";

  dialog.SetScale(300);
  EXPECT_NEAR(dialog.width(), 3 * normal.width(), 1);
  EXPECT_GT(doppler->font().pixelSize(), kLargestDisplayPixels) << "the limit grows too";

  dialog.SetScale(100);
  EXPECT_EQ(dialog.size(), normal);
  EXPECT_EQ(doppler->font(), display_font);
  EXPECT_EQ(dialog.Control(1013)->font(), button_font);
}

TEST_F(MainDialogLayout, SizesOutsideTheRangeAreTakenAsItsEnds) {
  const QSize normal = dialog.size();
  dialog.SetScale(50);
  EXPECT_EQ(dialog.size(), normal);
  dialog.SetScale(1000);
  EXPECT_NEAR(dialog.width(), 3 * normal.width(), 1);
}

// The innermost frame around the template rectangle `r`, else the whole window.
QRect EnclosingBox(const DialogTemplate& tmpl, const ControlSpec& inside, QtDialog& dialog) {
  QRect box = dialog.rect();
  int smallest = tmpl.width * tmpl.height;
  for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
    const ControlSpec& c = tmpl.controls[i];
    const bool encloses = c.kind == ControlKind::kGroupBox && c.x <= inside.x && c.y <= inside.y &&
                          c.x + c.width >= inside.x + inside.width &&
                          c.y + c.height >= inside.y + inside.height;
    if (encloses && c.width * c.height < smallest) {
      smallest = c.width * c.height;
      box = dialog.ControlAt(i)->geometry();
    }
  }
  return box;
}

// How wide the control must be to show its text whole.
int WidthNeeded(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget))
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2 * label->margin();
  if (qobject_cast<QCheckBox*>(widget) != nullptr)
    return widget->sizeHint().width();
  if (auto* button = qobject_cast<QPushButton*>(widget))  // its text and a frame's pixel each side
    return QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2;
  return 0;
}

// At every size Setup may offer, no text of the window is cut: each shows whole in its
// control, each control stays inside its frame, and the check boxes' boxes and the
// slider's handle grow with the rest.
TEST_F(MainDialogLayout, NoTextIsCutAtAnySize) {
  const int box_at_100 = dialog.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr,
                                                     dialog.Control(main_dialog::kDopplerSync));
  MainWindowView view(dialog);
  dialog.SetText(main_dialog::kDopplerCaption, testing::LongestDopplerCaption());
  for (const std::int32_t percent : kWindowScales) {
    for (const Pointing& pointing : testing::LongestPointings()) {
      view.ShowPointing(pointing);
      dialog.SetScale(percent);
      for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
        const ControlSpec& entry = tmpl.controls[i];
        QWidget* widget = dialog.ControlAt(i);
        const auto* label = qobject_cast<QLabel*>(widget);
        if (entry.kind == ControlKind::kPicture || entry.kind == ControlKind::kSunkenStatic)
          continue;  // the figures are fitted by their font
        const std::string name = std::to_string(percent) + " %, control " + std::to_string(i) +
                                 " " + std::string(entry.caption);
        if (label != nullptr && label->wordWrap()) {
          EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
        } else {
          EXPECT_LE(WidthNeeded(widget), widget->width()) << name;
        }
        const QRect box = EnclosingBox(tmpl, entry, dialog);
        EXPECT_TRUE(box.contains(widget->geometry()))
            << name << ": " << widget->geometry().right() << " past " << box.right();
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
          EXPECT_LE(QFontMetrics(frame->font()).horizontalAdvance(frame->title()), frame->width())
              << name;
        }
      }
    }
    QWidget* sync = dialog.Control(main_dialog::kDopplerSync);
    EXPECT_NEAR(sync->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, sync),
                box_at_100 * percent / 100.0, 1)
        << percent << " %";
    auto* slider = qobject_cast<QSlider*>(dialog.Control(main_dialog::kSpeedSlider));
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.maximum = 100;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    EXPECT_GE(handle.height(), slider->height() / 3) << percent << " %: the slider's handle";
  }
}

// The K3 picture's display shows the working frequency the window gives it, and nothing
// else of the picture changes; a screen reader hears it after the picture's name.
TEST_F(MainDialogLayout, TheK3PicturesDisplayShowsItsText) {
  auto* picture = qobject_cast<QLabel*>(dialog.Control(1121));
  ASSERT_NE(picture, nullptr);
  const QImage blank = picture->pixmap().toImage();
  dialog.SetText(1121, "10368.100");
  const QImage shown = picture->pixmap().toImage();
  EXPECT_EQ(shown.size(), blank.size());
  EXPECT_NE(shown.copy(35, 11, 54, 14), blank.copy(35, 11, 54, 14)) << "written on the display";
  EXPECT_EQ(shown.copy(90, 20, 34, 40), blank.copy(90, 20, 34, 40)) << "the knob as it was";
  EXPECT_EQ(picture->accessibleName(), "K3 transceiver");
  EXPECT_EQ(picture->accessibleDescription(), "10368.100");
}

TEST_F(MainDialogLayout, TheIconComesInThreeSizes) {
  const QIcon icon = Icon(kMainIconResource);
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{32, 32}, {48, 48}, {128, 128}}));
  EXPECT_TRUE(Icon(129).isNull());
  EXPECT_TRUE(Picture(128).isNull()) << "an icon, not a picture";
}

TEST_F(MainDialogLayout, GroupBoxesLetClicksThroughToTheButtonsInside) {
  dialog.show();
  QWidget* at_cw_m1 = dialog.childAt(dialog.Control(1000)->geometry().center());
  EXPECT_EQ(at_cw_m1, dialog.Control(1000));
}

}  // namespace
}  // namespace orvalin::qt
