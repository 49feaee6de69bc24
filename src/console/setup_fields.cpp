#include "console/setup_fields.h"

#include "audio/cq_period.h"
#include "console/check_switch.h"
#include "moon/maidenhead.h"
#include "settings/settings_numbers.h"

namespace orvalin {
namespace {

const SettingRow& RowOf(const SetupField& field) {
  return kSettingsTable[SettingIndex(field.name)];
}

std::int32_t& Dword(const SetupField& field, Settings& settings) {
  return settings.*RowOf(field).dword_field;
}
std::int32_t Dword(const SetupField& field, const Settings& settings) {
  return settings.*RowOf(field).dword_field;
}

int CheckOf(bool on) {
  return on ? kChecked : kUnchecked;
}

// A typed rig-control port: no TCP port number is the usual.
std::int32_t TcpPortFromText(std::string_view text) {
  const std::int32_t port = ParseStoredInt(text);
  return port >= 1 && port <= 65535 ? port : kUsualRigctlPort;
}

// The locator as stored: empty, or the typed one as operators write it ("JN45fl", "FN20");
// nothing when the text is no locator.
std::optional<std::string> LocatorFromText(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return std::string();
  const std::optional<GeoPosition> centre = LocatorCentre(text);
  if (!centre)
    return std::nullopt;
  const std::size_t length = text.find_last_not_of(' ') - first + 1;
  return LocatorOf(*centre).substr(0, length);
}

}  // namespace

std::int32_t ComPortFromText(std::string_view text) {
  const std::int32_t com = ParseStoredInt(text);
  return com == 0 ? 1 : com;
}

void ShowField(const SetupField& field, const Settings& settings, Controls& controls) {
  const SettingRow& row = RowOf(field);
  switch (field.form) {
    case FieldForm::kLive:
      return;
    case FieldForm::kText:
    case FieldForm::kLocator:
      controls.SetText(field.control, settings.*row.text_field);
      return;
    case FieldForm::kInteger:
    case FieldForm::kComPort:
      controls.SetText(field.control, std::to_string(Dword(field, settings)));
      return;
    case FieldForm::kReal:
      controls.SetText(field.control, FormatStoredReal(settings.*row.real_field));
      return;
    case FieldForm::kCheck:
      controls.SetCheck(field.control, CheckOf(Dword(field, settings) != 0));
      return;
    case FieldForm::kPreciseCheck:
      controls.SetCheck(field.control, CheckOf(Dword(field, settings) != kPreciseOff));
      return;
    case FieldForm::kTcpPortBox: {
      const std::int32_t port = Dword(field, settings);
      controls.SetCheck(field.box, CheckOf(port != 0));
      controls.SetText(field.control, std::to_string(port != 0 ? port : kUsualRigctlPort));
      return;
    }
    case FieldForm::kCqPeriod: {
      const std::int32_t seconds = CqPeriodOf(settings).seconds;
      for (std::size_t i = 0; i < std::size(kCqPeriods); ++i) {
        controls.AddListEntry(field.control, kCqPeriods[i].name);
        if (kCqPeriods[i].seconds == seconds)
          controls.SelectListEntry(field.control, static_cast<int>(i));
      }
      return;
    }
  }
}

std::optional<std::string> RefusalOf(const SetupField& field, const Controls& controls) {
  if (field.form != FieldForm::kLocator)
    return std::nullopt;
  const std::string text = controls.GetText(field.control);
  if (LocatorFromText(text))
    return std::nullopt;
  return "The DX locator \"" + text +
         "\" is not a Maidenhead locator of 4 or 6 characters, such as JN45 or JN45fl. Nothing "
         "was saved.";
}

void ReadField(const SetupField& field, const Controls& controls, Settings& settings) {
  const SettingRow& row = RowOf(field);
  switch (field.form) {
    case FieldForm::kLive:
      return;
    case FieldForm::kText:
      settings.*row.text_field = controls.GetText(field.control);
      return;
    case FieldForm::kLocator:
      if (const std::optional<std::string> locator =
              LocatorFromText(controls.GetText(field.control)))
        settings.*row.text_field = *locator;
      return;
    case FieldForm::kInteger:
      Dword(field, settings) = ParseStoredInt(controls.GetText(field.control));
      return;
    case FieldForm::kComPort:
      Dword(field, settings) = ComPortFromText(controls.GetText(field.control));
      return;
    case FieldForm::kReal:
      settings.*row.real_field = ParseStoredReal(controls.GetText(field.control));
      return;
    case FieldForm::kCheck:
      if (const std::optional<bool> on = SwitchFromCheck(controls.GetCheck(field.control)))
        Dword(field, settings) = *on ? 1 : 0;
      return;
    case FieldForm::kPreciseCheck:
      if (const std::optional<bool> on = SwitchFromCheck(controls.GetCheck(field.control)))
        Dword(field, settings) = *on ? kPreciseOn : kPreciseOff;
      return;
    case FieldForm::kTcpPortBox:
      if (const std::optional<bool> on = SwitchFromCheck(controls.GetCheck(field.box)))
        Dword(field, settings) = *on ? TcpPortFromText(controls.GetText(field.control)) : 0;
      return;
    case FieldForm::kCqPeriod: {
      const int position = controls.GetListSelection(field.control);
      if (position >= 0 && position < static_cast<int>(std::size(kCqPeriods)))
        Dword(field, settings) = kCqPeriods[position].seconds;
      return;
    }
  }
}

}  // namespace orvalin
