// A screen reader works the dialogs through Qt's accessibility interface: each of its
// actions on a button, check box or radio button must reach the logic exactly as a click
// does (the same events, once each) and leave the boxes as a click leaves them, in both
// dialogs; what the logic sets reports nothing back.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/main_dialog_template.h"
#include "console/setup_dialog_template.h"
#include "platform/qt/qt_dialog.h"
#include "recording_sink.h"
#include "test_application.h"

namespace orvalin::qt {
namespace {

bool IsButton(ControlKind kind) {
  return kind == ControlKind::kPushButton || kind == ControlKind::kDefPushButton ||
         kind == ControlKind::kAutoCheckBox || kind == ControlKind::kAutoRadioButton;
}

bool IsCheckable(ControlKind kind) {
  return kind == ControlKind::kAutoCheckBox || kind == ControlKind::kAutoRadioButton;
}

// A dialog as a test drives it: the sink records, OK and Cancel can end it.
struct Station {
  explicit Station(const DialogTemplate& dialog) : dialog(dialog, sink) {
    sink.controls = &this->dialog;
  }
  QAbstractButton* Button(int id) const {
    return qobject_cast<QAbstractButton*>(dialog.Control(id));
  }
  // Lets a Press (a click shown for a moment) finish and queued reports arrive.
  void Settle(int id) {
    QAbstractButton* button = Button(id);
    EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, 5000));
    QCoreApplication::processEvents();
  }
  std::map<int, int> CheckStates(const DialogTemplate& tmpl) const {
    std::map<int, int> states;
    for (const ControlSpec& entry : tmpl.controls) {
      if (IsCheckable(entry.kind))
        states[entry.id] = dialog.GetCheck(entry.id);
    }
    return states;
  }

  testing::RecordingSink sink;
  QtDialog dialog;
};

struct Case {
  const char* dialog_name;
  const DialogTemplate* dialog;
};

const Case kDialogs[] = {{"main", &main_dialog::Template()}, {"setup", &kSetupDialogTemplate}};

QAccessible::Role RoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
      return QAccessible::Button;
    case ControlKind::kGroupBox:
      return QAccessible::Grouping;
    case ControlKind::kStaticText:
    case ControlKind::kSunkenStatic:
      return QAccessible::StaticText;
    case ControlKind::kPicture:
      return QAccessible::Graphic;
    case ControlKind::kSlider:
      return QAccessible::Slider;
    case ControlKind::kAutoCheckBox:
      return QAccessible::CheckBox;
    case ControlKind::kAutoRadioButton:
      return QAccessible::RadioButton;
    case ControlKind::kEdit:
      return QAccessible::EditableText;
    case ControlKind::kListBox:
      return QAccessible::List;
    case ControlKind::kComboBox:
      return QAccessible::ComboBox;
    case ControlKind::kDrawing:
      return QAccessible::NoRole;
  }
  return QAccessible::NoRole;
}

// The controls with no caption of their own, by the label an operator sees next to them.
const std::map<int, std::string> kMainLabelled = {
    {main_dialog::kSpeedDisplay, "CW Speed WPM"},
    {main_dialog::kDopplerDisplay, "Doppler"},
    {main_dialog::kSpeedSlider, "CW Speed WPM"},
    {main_dialog::kStatusLine, "Status"},
    {main_dialog::kTransmitLamp, "TX"},
    {main_dialog::kDopplerMode, "Doppler:"},
    {main_dialog::kDopplerModeText, "EME"},
    {main_dialog::kPointingHere, "Here:"},
    {main_dialog::kPointingDx, "DX:"},
    {main_dialog::kMutualWindow, "Both:"},
    {main_dialog::kMutualChange, "Next:"},
    {main_dialog::kPathLoss, "Path:"},
};
const std::map<int, std::string> kSetupLabelled = {
    {setup::kComEdit, "Com Port NR:"},
    {setup::kLongitudeEdit, "Longitude:"},
    {setup::kLatitudeEdit, "Latitude:"},
    {setup::kAuxMhzEdit, "Aux MHz"},
    {setup::kIntervalEdit, "Update Interval (min)"},
    {setup::kDeviceList, "Audio Device"},
    {setup::kFileList, "Audio Files"},
    {setup::kLastUpdateText, "Last Update"},
    {setup::kAdjustText, "Last Time Adjust"},
    {setup::kSuccessText, "NR. Success"},
    {setup::kFailuresText, "NR. Failures"},
    {setup::kServerText, "Current Server"},
    {setup::kPortDeviceText, "Orvalin"},
    {setup::kPreciseStatusText, ""},  // no label near it: read by what it shows
    {setup::kRigctlPortEdit, "TCP port:"},
    {setup::kRigctlStatusText, "Sharing the K3"},
    {setup::kLocatorEdit, "Locator"},
    {setup::kLocatorText, "Locator"},
    {setup::kDxGridEdit, "DX locator:"},
    {setup::kCqPeriodList, "CQ period:"},
    {setup::kWindowSizeList, "Main window size"},
};

TEST(AssistiveNames, EveryControlHasItsCaptionOrItsLabelAndItsRole) {
  testing::TestApplication();
  for (const Case& c : kDialogs) {
    const auto& labels = c.dialog == &kSetupDialogTemplate ? kSetupLabelled : kMainLabelled;
    Station station(*c.dialog);
    for (std::size_t i = 0; i < c.dialog->controls.size(); ++i) {
      const ControlSpec& entry = c.dialog->controls[i];
      SCOPED_TRACE(std::string(c.dialog_name) + " " + std::to_string(i) + " " +
                   std::string(entry.caption));
      QAccessibleInterface* control =
          QAccessible::queryAccessibleInterface(station.dialog.ControlAt(i));
      EXPECT_EQ(control->role(), RoleOf(entry.kind));
      const QString name = control->text(QAccessible::Name);
      if (entry.kind == ControlKind::kPicture) {
        EXPECT_FALSE(name.isEmpty());
      } else if (const auto labelled = labels.find(entry.id); labelled != labels.end()) {
        EXPECT_EQ(station.dialog.Control(entry.id)->accessibleName().toStdString(),
                  labelled->second);
      } else {
        EXPECT_EQ(name.toStdString(), entry.caption);
      }
    }
  }
}

// What an operator without a mouse does to a button: the keys, and every action a screen
// reader offers on it.
struct Way {
  std::string name;
  std::function<void(QAbstractButton&)> act;
};

std::vector<Way> WaysToWork(QAbstractButton& button, ControlKind kind) {
  std::vector<Way> ways = {
      {"Space", [](QAbstractButton& b) { QTest::keyClick(&b, Qt::Key_Space); }}};
  if (!IsCheckable(kind))
    ways.push_back({"Enter", [](QAbstractButton& b) { QTest::keyClick(&b, Qt::Key_Return); }});
  for (const QString& action :
       QAccessible::queryAccessibleInterface(&button)->actionInterface()->actionNames()) {
    if (action == QAccessibleActionInterface::setFocusAction())
      continue;
    ways.push_back({action.toStdString(), [action](QAbstractButton& b) {
                      QAccessible::queryAccessibleInterface(&b)->actionInterface()->doAction(
                          action);
                    }});
  }
  return ways;
}

// Each way, on every button of both dialogs and from each state a box can be in, reaches the
// logic as a click does. (A radio button already checked is left out: Qt's Toggle cannot
// uncheck it, where a click reports and changes nothing.)
TEST(AssistiveActions, ActAsAClickDoes) {
  testing::TestApplication();
  for (const Case& c : kDialogs) {
    for (const ControlSpec& entry : c.dialog->controls) {
      if (!IsButton(entry.kind))
        continue;
      std::vector<int> starts = {kUnchecked};
      if (entry.kind == ControlKind::kAutoCheckBox)
        starts.push_back(kChecked);
      for (int start : starts) {
        Station clicked(*c.dialog);
        clicked.dialog.SetCheck(entry.id, start);
        clicked.Button(entry.id)->click();
        clicked.Settle(entry.id);
        ASSERT_FALSE(clicked.sink.calls.empty()) << entry.caption;

        for (const Way& way : WaysToWork(*clicked.Button(entry.id), entry.kind)) {
          SCOPED_TRACE(std::string(c.dialog_name) + " " + std::string(entry.caption) + " " +
                       way.name + " from " + std::to_string(start));
          Station worked(*c.dialog);
          worked.dialog.SetCheck(entry.id, start);
          way.act(*worked.Button(entry.id));
          worked.Settle(entry.id);
          EXPECT_EQ(worked.sink.calls, clicked.sink.calls);
          EXPECT_EQ(worked.CheckStates(*c.dialog), clicked.CheckStates(*c.dialog));
        }
      }
    }
  }
}

TEST(AssistiveActions, SetFocusMovesTheFocusAndReportsNothing) {
  testing::TestApplication();
  for (const Case& c : kDialogs) {
    Station station(*c.dialog);
    station.dialog.show();
    station.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&station.dialog));
    for (const ControlSpec& entry : c.dialog->controls) {
      if (!IsButton(entry.kind))
        continue;
      QAccessible::queryAccessibleInterface(station.Button(entry.id))
          ->actionInterface()
          ->doAction(QAccessibleActionInterface::setFocusAction());
      EXPECT_EQ(QApplication::focusWidget(), station.Button(entry.id)) << entry.caption;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(station.sink.calls.empty()) << c.dialog_name << ": " << station.sink.calls.front();
  }
}

TEST(AssistiveActions, DopplerSyncToggledBySpeechIsWhatTheLogicHears) {
  testing::TestApplication();
  Station station(main_dialog::Template());
  QAccessibleInterface* box =
      QAccessible::queryAccessibleInterface(station.Button(main_dialog::kDopplerSync));
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  station.Settle(main_dialog::kDopplerSync);
  EXPECT_TRUE(box->state().checked);
  EXPECT_EQ(station.sink.calls, std::vector<std::string>{"click 1037"});
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  station.Settle(main_dialog::kDopplerSync);
  EXPECT_FALSE(box->state().checked);
  EXPECT_EQ(station.sink.calls, (std::vector<std::string>{"click 1037", "click 1037"}));
}

TEST(AssistiveActions, WhatTheLogicSetsReportsNothing) {
  testing::TestApplication();
  for (const Case& c : kDialogs) {
    Station station(*c.dialog);
    for (const ControlSpec& entry : c.dialog->controls) {
      if (!IsCheckable(entry.kind))
        continue;
      for (int state : {kChecked, kIndeterminate, kUnchecked, kChecked})
        station.dialog.SetCheck(entry.id, state);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(station.sink.calls.empty()) << c.dialog_name << ": " << station.sink.calls.front();
  }
}

}  // namespace
}  // namespace orvalin::qt
