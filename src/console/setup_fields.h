// Setup's fields: one row per stored value that Save writes, in the order it writes them,
// each with the control that shows it and the form it is shown and read back in. A setting
// that Setup edits is a field of Settings, a row of kSettingsTable and a row here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/setup_dialog_template.h"
#include "platform/controls.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

namespace orvalin {

enum class FieldForm {
  // Kept by the dialog's handlers as the operator chooses (band and speed buttons, the
  // lists, the NTP box): no control is read at Save.
  kLive,
  kText,     // an edit box, as typed
  kInteger,  // an edit box: a whole number; no number is 0
  kReal,     // an edit box: six decimals shown; a decimal comma is taken for the point
  kCheck,    // a check box: ticked 1, unticked 0 (SwitchFromCheck)
  kComPort,  // an edit box: no number, or 0, is port 1
  // A check box: ticked kPreciseOn, unticked kPreciseOff; shown ticked unless off.
  kPreciseCheck,
  // A check box (`box`) and the number beside it: unticked stores 0 (off), and a number
  // that is no TCP port the usual 4532.
  kTcpPortBox,
  // An edit box: empty or a Maidenhead locator, stored as operators write it ("JN45fl");
  // anything else refuses the Save.
  kLocator,
  kCqPeriod,  // the list of Repeat CQ's period lengths
};

struct SetupField {
  std::string_view name;  // as stored (settings/settings_table.h)
  FieldForm form;
  int control = 0;  // none for kLive
  int box = 0;      // kTcpPortBox: the check box that turns it on
};

// MaxDopplerError has no control in Setup; its stored value is left as it is.
inline constexpr SetupField kSetupFields[] = {
    {"Com", FieldForm::kComPort, setup::kComEdit},
    {"Longitudine", FieldForm::kReal, setup::kLongitudeEdit},
    {"Latitudine", FieldForm::kReal, setup::kLatitudeEdit},
    {"Frequency", FieldForm::kLive},
    {"AudioDevice", FieldForm::kLive},
    {"AuxMhz", FieldForm::kInteger, setup::kAuxMhzEdit},
    {"ComSpeed", FieldForm::kLive},
    {"FileName", FieldForm::kLive},
    {"NTPInterval", FieldForm::kInteger, setup::kIntervalEdit},
    {"NTPEnabled", FieldForm::kLive},
    {"TraceCat", FieldForm::kCheck, setup::kTraceCatCheck},
    {"PreciseEphemeris", FieldForm::kPreciseCheck, setup::kPreciseCheck},
    {"RigctlPort", FieldForm::kTcpPortBox, setup::kRigctlPortEdit, setup::kRigctlCheck},
    {"WindowScale", FieldForm::kLive},
    {"DxGrid", FieldForm::kLocator, setup::kDxGridEdit},
    {"CqPeriodSeconds", FieldForm::kCqPeriod, setup::kCqPeriodList},
    {"CqSecondPeriod", FieldForm::kCheck, setup::kCqSecondCheck},
};
static_assert(std::ranges::all_of(kSetupFields, [](const SetupField& field) {
  return IsStoredName(field.name);
}));

// What Save writes, in this order, as one change of the store.
inline constexpr auto kSavedNames = [] {
  std::array<std::string_view, std::size(kSetupFields)> names{};
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = kSetupFields[i].name;
  return names;
}();

// Repeat CQ's period lengths, in the list's order.
struct CqPeriodEntry {
  const char* name;
  std::int32_t seconds;
};
inline constexpr CqPeriodEntry kCqPeriods[] = {{"1 min", 60}, {"2 min", 120}, {"2.5 min", 150}};

// The rig-control port Hamlib's clients look for.
inline constexpr std::int32_t kUsualRigctlPort = 4532;

// The port number Save stores for the typed text: no number, or 0, is port 1.
std::int32_t ComPortFromText(std::string_view text);

// Puts the stored value of `field` into its controls (a list's entries included); a kLive
// field is shown by the dialog's own code.
void ShowField(const SetupField& field, const Settings& settings, Controls& controls);

// Why the Save is refused for what `field`'s control holds; none when it may be stored.
std::optional<std::string> RefusalOf(const SetupField& field, const Controls& controls);

// Takes what `field`'s controls hold into `settings` (a field RefusalOf refuses is left as it
// is). Ranges are not checked: what is parsed is stored. A check box in neither state, or
// a list without a choice, leaves the value as it was.
void ReadField(const SetupField& field, const Controls& controls, Settings& settings);

}  // namespace orvalin
