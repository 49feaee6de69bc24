#include "console/setup_dialog_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace orvalin {
namespace {

const ControlSpec& Find(int id) {
  const auto& controls = kSetupDialogTemplate.controls;
  auto it = std::ranges::find(controls, id, &ControlSpec::id);
  EXPECT_NE(it, controls.end()) << id;
  return *it;
}

const ControlSpec& FindFrame(std::string_view caption) {
  const auto& controls = kSetupDialogTemplate.controls;
  auto it = std::ranges::find_if(controls, [&](const ControlSpec& c) {
    return c.kind == ControlKind::kGroupBox && c.caption == caption;
  });
  EXPECT_NE(it, controls.end()) << caption;
  return *it;
}

bool Overlap(const ControlSpec& a, const ControlSpec& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const ControlSpec& inner, const ControlSpec& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The radio groups as the template lays them out: a group_start radio button and the
// radio buttons that follow it.
std::vector<std::vector<int>> RadioGroups() {
  std::vector<std::vector<int>> groups;
  bool in_group = false;
  for (const auto& c : kSetupDialogTemplate.controls) {
    if (c.kind != ControlKind::kAutoRadioButton) {
      in_group = false;
      continue;
    }
    EXPECT_TRUE(in_group || c.group_start) << "radio button " << c.id << " outside a group";
    if (c.group_start)
      groups.emplace_back();
    groups.back().push_back(c.id);
    in_group = true;
  }
  return groups;
}

TEST(SetupDialogTemplate, AddressedNumbersAreUnique) {
  std::set<int> seen;
  for (const auto& c : kSetupDialogTemplate.controls) {
    if (c.id == -1)
      continue;
    EXPECT_TRUE(seen.insert(c.id).second) << c.id;
  }
}

TEST(SetupDialogTemplate, EveryControlLiesWithinTheDialog) {
  for (const auto& c : kSetupDialogTemplate.controls) {
    EXPECT_GE(c.x, 0) << c.id << " " << c.caption;
    EXPECT_GE(c.y, 0) << c.id << " " << c.caption;
    EXPECT_LE(c.x + c.width, kSetupDialogTemplate.width) << c.id << " " << c.caption;
    EXPECT_LE(c.y + c.height, kSetupDialogTemplate.height) << c.id << " " << c.caption;
  }
}

TEST(SetupDialogTemplate, RadioButtonsFormTheBandAndSpeedGroups) {
  EXPECT_EQ(RadioGroups(),
            (std::vector<std::vector<int>>{
                {setup::kBand70, setup::kBand23, setup::kBandAux},
                {setup::kSpeed4800, setup::kSpeed38400, setup::kSpeed9600, setup::kSpeed19200},
            }));
}

TEST(SetupDialogTemplate, SaveIsTheDefaultButton) {
  EXPECT_EQ(Find(setup::kSave).kind, ControlKind::kDefPushButton);
  EXPECT_EQ(std::ranges::count(kSetupDialogTemplate.controls, ControlKind::kDefPushButton,
                               &ControlSpec::kind),
            1);
}

TEST(SetupDialogTemplate, OnlyTheFileListIsSorted) {
  EXPECT_TRUE(Find(setup::kFileList).sorted);
  EXPECT_FALSE(Find(setup::kDeviceList).sorted);  // positions are device numbers
}

// The added port-device text sits in the free strip of the port block: inside the
// "Orvalin" frame, above the port box, covering no other control.
TEST(SetupDialogTemplate, PortDeviceTextOverlapsNothing) {
  const ControlSpec& text = Find(setup::kPortDeviceText);
  EXPECT_EQ(text.kind, ControlKind::kStaticText);
  EXPECT_TRUE(Inside(text, FindFrame("Orvalin")));
  for (const auto& c : kSetupDialogTemplate.controls) {
    if (&c == &text || c.caption == "Orvalin")
      continue;
    EXPECT_FALSE(Overlap(text, c)) << c.id << " " << c.caption;
  }
}

// The added trace box sits in the free space right of Save, covering no other control.
TEST(SetupDialogTemplate, TraceCatBoxOverlapsNothing) {
  const ControlSpec& box = Find(setup::kTraceCatCheck);
  EXPECT_EQ(box.kind, ControlKind::kAutoCheckBox);
  EXPECT_EQ(box.caption, "Trace CAT");
  for (const auto& c : kSetupDialogTemplate.controls) {
    if (&c == &box)
      continue;
    EXPECT_FALSE(Overlap(box, c)) << c.id << " " << c.caption;
  }
}

// The precise ephemeris box and its status sit in the right half's free strips, outside
// the time-sync frame, covering no other control.
TEST(SetupDialogTemplate, PreciseControlsOverlapNothing) {
  const ControlSpec& time_sync = FindFrame("Time Sync Handling");
  for (const int added : {setup::kPreciseCheck, setup::kPreciseStatusText}) {
    const ControlSpec& control = Find(added);
    EXPECT_GE(control.x, time_sync.x) << added;
    EXPECT_FALSE(Overlap(control, time_sync)) << added;
    for (const auto& c : kSetupDialogTemplate.controls) {
      if (&c == &control)
        continue;
      EXPECT_FALSE(Overlap(control, c)) << added << " covers " << c.id << " " << c.caption;
    }
  }
  EXPECT_EQ(Find(setup::kPreciseCheck).kind, ControlKind::kAutoCheckBox);
  EXPECT_EQ(Find(setup::kPreciseStatusText).kind, ControlKind::kStaticText);
}

// The strip added below the frames (window size, locator) covers no other control.
TEST(SetupDialogTemplate, WindowSizeAndLocatorOverlapNothing) {
  for (const int added : {setup::kWindowSizeList, setup::kLocatorEdit, setup::kLocatorText}) {
    const ControlSpec& control = Find(added);
    for (const auto& c : kSetupDialogTemplate.controls) {
      if (&c == &control || c.kind == ControlKind::kGroupBox)
        continue;
      EXPECT_FALSE(Overlap(control, c)) << added << " covers " << c.id << " " << c.caption;
    }
  }
  EXPECT_TRUE(Inside(Find(setup::kWindowSizeList), FindFrame("Main window size")));
  EXPECT_TRUE(Inside(Find(setup::kLocatorText), FindFrame("Locator")));
  EXPECT_FALSE(Overlap(FindFrame("Locator"), FindFrame("Orvalin")));
}

}  // namespace
}  // namespace orvalin
