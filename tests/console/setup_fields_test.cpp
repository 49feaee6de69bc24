#include "console/setup_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "fakes/fake_controls.h"
#include "settings/settings_table.h"

namespace orvalin {
namespace {

using testing::FakeControls;

const SettingRow& RowOf(const SetupField& field) {
  return kSettingsTable[SettingIndex(field.name)];
}

// A value of the field's form that its control can hold, one per `variant` (the two
// states of a box among them), and never the field's default.
void Store(const SetupField& field, int variant, Settings& settings) {
  const SettingRow& row = RowOf(field);
  const bool first = variant == 0;
  switch (field.form) {
    case FieldForm::kLive:
      return;
    case FieldForm::kText:
      settings.*row.text_field = first ? "typed text" : "";
      return;
    case FieldForm::kLocator:
      settings.*row.text_field = first ? "JN45fl" : "FN20";
      return;
    case FieldForm::kInteger:
      settings.*row.dword_field = first ? 37 : -5;
      return;
    case FieldForm::kComPort:
      settings.*row.dword_field = first ? 7 : 12;
      return;
    case FieldForm::kReal:
      settings.*row.real_field = first ? 45.123456 : -8.5;
      return;
    case FieldForm::kCheck:
      settings.*row.dword_field = first ? 1 : 0;
      return;
    case FieldForm::kPreciseCheck:
      settings.*row.dword_field = first ? kPreciseOn : kPreciseOff;
      return;
    case FieldForm::kTcpPortBox:
      settings.*row.dword_field = first ? 7373 : 0;
      return;
    case FieldForm::kCqPeriod:
      settings.*row.dword_field = first ? 150 : 120;
      return;
  }
}

// The field's value as text, whatever its form.
std::string ValueOf(const SetupField& field, const Settings& settings) {
  const SettingRow& row = RowOf(field);
  switch (row.form) {
    case StoredForm::kDword:
      return std::to_string(settings.*row.dword_field);
    case StoredForm::kRealAsText:
      return std::to_string(settings.*row.real_field);
    case StoredForm::kText:
      return settings.*row.text_field;
  }
  return {};
}

// Every field Setup shows is read back at Save as it was stored: what the operator did not
// touch does not change by opening and saving Setup.
TEST(SetupFields, EveryFieldReadsBackWhatItShows) {
  for (const SetupField& field : kSetupFields) {
    if (field.form == FieldForm::kLive)
      continue;
    for (int variant = 0; variant < 2; ++variant) {
      SCOPED_TRACE(std::string(field.name) + " variant " + std::to_string(variant));
      Settings stored;
      Store(field, variant, stored);
      FakeControls controls;
      ShowField(field, stored, controls);
      EXPECT_FALSE(RefusalOf(field, controls));
      Settings read;  // every field at its zero, so that a field not read shows
      ReadField(field, controls, read);
      EXPECT_EQ(ValueOf(field, read), ValueOf(field, stored));
    }
  }
}

// A refused text leaves the stored value as it is, and says what was refused.
TEST(SetupFields, RefusedLocatorIsNotRead) {
  const auto found = std::ranges::find(kSetupFields, FieldForm::kLocator, &SetupField::form);
  ASSERT_NE(found, std::end(kSetupFields));
  const SetupField& dx_grid = *found;
  FakeControls controls;
  controls.SetText(dx_grid.control, "JN4");
  const std::optional<std::string> refusal = RefusalOf(dx_grid, controls);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("\"JN4\""), std::string::npos);
  Settings settings;
  settings.DxGrid = "FN20";
  ReadField(dx_grid, controls, settings);
  EXPECT_EQ(settings.DxGrid, "FN20");
}

}  // namespace
}  // namespace orvalin
