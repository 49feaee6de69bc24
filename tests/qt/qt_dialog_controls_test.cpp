// Controls on Qt widgets: what the logic sets raises no control event; what the operator
// does raises exactly one, by control number.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <array>

#include "console/pass_chart_dlg.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/qt_dialog.h"
#include "recording_sink.h"
#include "test_application.h"

namespace orvalin::qt {
namespace {

using K = ControlKind;

constexpr std::array kControls = {
    ControlSpec{1, K::kDefPushButton, "Save", 150, 100, 50, 14},
    ControlSpec{10, K::kEdit, "", 10, 10, 40, 14},
    ControlSpec{20, K::kAutoRadioButton, "70 cm", 10, 30, 35, 10, true},
    ControlSpec{21, K::kAutoRadioButton, "23 cm", 50, 30, 35, 10},
    ControlSpec{-1, K::kGroupBox, "Speed", 5, 45, 100, 20},
    ControlSpec{30, K::kAutoRadioButton, "4800", 10, 50, 35, 10, true},
    ControlSpec{31, K::kAutoRadioButton, "9600", 50, 50, 35, 10},
    ControlSpec{40, K::kListBox, "", 10, 70, 100, 40, false, true},
    ControlSpec{41, K::kListBox, "", 120, 10, 100, 40},
    ControlSpec{50, K::kAutoCheckBox, "NTP Sync Enable", 120, 60, 80, 10},
    ControlSpec{60, K::kSlider, "Slider1", 120, 75, 80, 15},
    ControlSpec{70, K::kStaticText, "Update Interval (min)", 120, 95, 30, 8},
    ControlSpec{71, K::kStaticText, "", 160, 95, 60, 24},
};
constexpr DialogTemplate kTemplate{129, "Controls", 230, 120, kControls};

class QtDialogControls : public ::testing::Test {
 protected:
  QApplication& application = testing::TestApplication();
  testing::RecordingSink sink;
  QtDialog dialog{kTemplate, sink};
};

TEST_F(QtDialogControls, SettersRaiseNoEvents) {
  dialog.SetText(10, "5");
  dialog.SetCheck(20, kChecked);
  dialog.SetCheck(50, kChecked);
  dialog.SetSliderRange(60, 8, 50);
  dialog.SetSliderPos(60, 20);
  dialog.AddListEntry(40, "b.wav");
  dialog.SelectListEntry(40, 0);
  dialog.SetTitle("Q7ZRV - Orvalin setup");
  EXPECT_TRUE(sink.calls.empty()) << sink.calls.front();
  EXPECT_EQ(dialog.GetText(10), "5");
  EXPECT_EQ(dialog.GetCheck(20), kChecked);
  EXPECT_EQ(dialog.GetCheck(21), kUnchecked);
  EXPECT_EQ(dialog.GetCheck(50), kChecked);
  EXPECT_EQ(dialog.GetSliderPos(60), 20);
  EXPECT_EQ(dialog.GetListSelection(40), 0);
  EXPECT_EQ(dialog.GetTitle(), "Q7ZRV - Orvalin setup");
}

// A list box shows whole rows only: the last row that shows is not cut off, and a long
// entry carries its whole text as its tool tip.
TEST_F(QtDialogControls, ListBoxesShowWholeRows) {
  dialog.show();
  auto* list = qobject_cast<QListWidget*>(dialog.Control(41));
  for (int i = 0; i < 12; ++i)
    dialog.AddListEntry(41,
                        "HDA Intel PCH, ALC892 Analog; Front output / input " + std::to_string(i));
  const int row = list->sizeHintForRow(0);
  ASSERT_GT(row, 0);
  EXPECT_EQ(list->viewport()->height() % row, 0) << list->viewport()->height() << " " << row;
  EXPECT_GE(list->viewport()->height(), row) << "at least one row";
  EXPECT_LE(list->height(), ToPixels(0, 0, 100, 40, BaseUnitsOf(dialog.font())).height());
  EXPECT_EQ(list->item(3)->toolTip().toStdString(),
            "HDA Intel PCH, ALC892 Analog; Front output / input 3");
}

// A sound card's long description and its ALSA name wrap onto lines of their own row.
TEST_F(QtDialogControls, ALongListEntryWrapsWhole) {
  dialog.show();
  auto* list = qobject_cast<QListWidget*>(dialog.Control(41));
  const QString entry =
      QStringLiteral("HDA Intel PCH, ALC892 Analog; Front output / input (front:CARD=PCH,DEV=0)");
  dialog.AddListEntry(41, entry.toStdString());
  dialog.AddListEntry(41, "default");
  QApplication::processEvents();
  const QRect row = list->visualItemRect(list->item(0));
  // Wrapped within the visible width, less a few pixels of the row's own margins.
  const QRect needed = list->fontMetrics().boundingRect(
      QRect(0, 0, list->viewport()->width() - 8, 10000), Qt::TextWordWrap, entry);
  EXPECT_GT(needed.height(), 2 * list->fontMetrics().height()) << "three lines or more";
  EXPECT_GE(row.height(), needed.height());
}

TEST_F(QtDialogControls, OperatorActionsRaiseOneEventEach) {
  dialog.show();
  auto* slider = qobject_cast<QSlider*>(dialog.Control(60));
  dialog.SetSliderRange(60, 8, 50);
  slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  qobject_cast<QCheckBox*>(dialog.Control(50))->click();
  qobject_cast<QRadioButton*>(dialog.Control(21))->click();
  dialog.AddListEntry(41, "default");
  auto* list = qobject_cast<QListWidget*>(dialog.Control(41));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  QTest::keyClicks(dialog.Control(10), "12");
  const std::vector<std::string> expected = {"scroll 60", "click 50", "click 21",
                                             "select 41", "edit 10",  "edit 10"};
  EXPECT_EQ(sink.calls, expected);
  EXPECT_EQ(dialog.GetSliderPos(60), 9);
  EXPECT_EQ(dialog.GetCheck(50), kChecked);
  EXPECT_EQ(dialog.GetListSelection(41), 0);
  EXPECT_EQ(dialog.GetText(10), "12");
}

TEST_F(QtDialogControls, RadioGroupsAreExclusiveWithinThemselvesOnly) {
  qobject_cast<QRadioButton*>(dialog.Control(20))->click();
  qobject_cast<QRadioButton*>(dialog.Control(30))->click();
  qobject_cast<QRadioButton*>(dialog.Control(21))->click();
  EXPECT_EQ(dialog.GetCheck(20), kUnchecked);
  EXPECT_EQ(dialog.GetCheck(21), kChecked);
  EXPECT_EQ(dialog.GetCheck(30), kChecked) << "the other group keeps its choice";
}

TEST_F(QtDialogControls, SortedListIgnoresCaseUnsortedKeepsOrder) {
  for (const char* name : {"cq.wav", "Beacon.wav", "Zulu.wav", "alpha.wav"}) {
    dialog.AddListEntry(40, name);
    dialog.AddListEntry(41, name);
  }
  const char* sorted[] = {"alpha.wav", "Beacon.wav", "cq.wav", "Zulu.wav"};
  const char* added[] = {"cq.wav", "Beacon.wav", "Zulu.wav", "alpha.wav"};
  ASSERT_EQ(dialog.GetListCount(40), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog.GetListEntry(40, i), sorted[i]);
    EXPECT_EQ(dialog.GetListEntry(41, i), added[i]);
  }
  dialog.SelectListEntry(40, 2);
  EXPECT_EQ(dialog.GetListSelection(40), 2);
  dialog.SelectListEntry(40, 7);
  EXPECT_EQ(dialog.GetListSelection(40), -1) << "out of range clears the selection";
  EXPECT_EQ(dialog.GetListEntry(40, 4), "");
}

TEST_F(QtDialogControls, CheckStatesMapBothWays) {
  const struct {
    int set;
    int read;
  } cases[] = {{kUnchecked, kUnchecked}, {kChecked, kChecked}, {kIndeterminate, kIndeterminate}};
  for (const auto& c : cases) {
    dialog.SetCheck(50, c.set);
    EXPECT_EQ(dialog.GetCheck(50), c.read) << c.set;
  }
}

TEST_F(QtDialogControls, SliderKeepsWithinItsRange) {
  dialog.SetSliderRange(60, 8, 50);
  dialog.SetSliderPos(60, 60);
  EXPECT_EQ(dialog.GetSliderPos(60), 50);
  dialog.SetSliderPos(60, 0);
  EXPECT_EQ(dialog.GetSliderPos(60), 8);
}

TEST_F(QtDialogControls, UnknownNumbersAreIgnoredAndReadEmpty) {
  dialog.Enable(999, false);
  dialog.SetText(999, "x");
  dialog.SetCheck(999, kChecked);
  dialog.AddListEntry(999, "x");
  EXPECT_FALSE(dialog.IsEnabled(999));
  EXPECT_EQ(dialog.GetText(999), "");
  EXPECT_EQ(dialog.GetCheck(999), kUnchecked);
  EXPECT_EQ(dialog.GetSliderPos(999), 0);
  EXPECT_EQ(dialog.GetListSelection(999), -1);
  EXPECT_EQ(dialog.GetListCount(999), 0);
  EXPECT_EQ(dialog.GetListEntry(999, 0), "");
}

TEST_F(QtDialogControls, OneLineTextsShowWholeLongerOnesWrapInTheirBox) {
  auto* line = qobject_cast<QLabel*>(dialog.Control(70));
  const QFontMetrics metrics(line->font());
  EXPECT_FALSE(line->wordWrap());
  EXPECT_GE(line->width(), metrics.horizontalAdvance(line->text()));
  EXPECT_EQ(line->height(), ToPixels(0, 0, 0, 8, BaseUnitsOf(dialog.font())).height());
  dialog.SetText(70, "15-12-2016 at 10:5 and a good deal more");
  EXPECT_GE(line->width(), metrics.horizontalAdvance(line->text()));
  const int template_width = ToPixels(0, 0, 30, 0, BaseUnitsOf(dialog.font())).width();
  dialog.SetText(70, "x");
  EXPECT_EQ(line->width(), template_width) << "never narrower than the template";

  auto* box = qobject_cast<QLabel*>(dialog.Control(71));
  dialog.SetText(71, "a text of several words that needs more than one line");
  EXPECT_TRUE(box->wordWrap());
  EXPECT_EQ(box->width(), ToPixels(0, 0, 60, 0, BaseUnitsOf(dialog.font())).width());
}

TEST_F(QtDialogControls, TextIsReadUpTo255Characters) {
  dialog.SetText(10, std::string(300, '7'));
  EXPECT_EQ(dialog.GetText(10), std::string(255, '7'));
}

TEST_F(QtDialogControls, EnableAndDisable) {
  dialog.Enable(1, false);
  EXPECT_FALSE(dialog.IsEnabled(1));
  EXPECT_FALSE(dialog.Control(1)->isEnabled());
  dialog.Enable(1, true);
  EXPECT_TRUE(dialog.IsEnabled(1));
}

}  // namespace
}  // namespace orvalin::qt

namespace orvalin::qt {
namespace {

// The pass chart's window: never smaller than its template at its scale; made larger, the
// chart takes the room, the span list keeps to the bottom left and Close to the bottom right.
TEST(ResizableDialog, TheDrawingTakesTheRoomAndTheButtonsKeepToTheEdges) {
  testing::TestApplication();
  testing::RecordingSink sink;
  QtDialog dialog{kPassChartTemplate, sink};
  dialog.SetScale(150);
  const QSize least = dialog.size();
  EXPECT_EQ(dialog.minimumSize(), least);
  EXPECT_GT(dialog.maximumSize().width(), least.width()) << "resizable";
  QWidget* chart = dialog.Control(pass_chart_dialog::kChart);
  QWidget* span = dialog.Control(pass_chart_dialog::kSpan);
  QWidget* close = dialog.Control(pass_chart_dialog::kClose);
  const QRect chart_before = chart->geometry();
  const QRect span_before = span->geometry();
  const QRect close_before = close->geometry();

  dialog.show();  // a hidden window hears of its new size only when shown
  dialog.resize(least + QSize(300, 200));
  EXPECT_EQ(chart->geometry(), chart_before.adjusted(0, 0, 300, 200));
  EXPECT_EQ(span->geometry(), span_before.translated(0, 200));
  EXPECT_EQ(close->geometry(), close_before.translated(300, 200));

  dialog.SetScale(100);
  EXPECT_EQ(dialog.size(), dialog.minimumSize()) << "a new scale starts at its template size";
  EXPECT_LT(dialog.width(), least.width());
}

}  // namespace
}  // namespace orvalin::qt
