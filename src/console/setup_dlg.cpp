#include "console/setup_dlg.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "app/settings_numbers.h"
#include "console/check_switch.h"
#include "console/setup_dialog_template.h"

namespace orvalin {
namespace {

constexpr std::string_view kSetupTitle = "Q7ZRV - Orvalin setup (last update Dec/2016)";

// The band is read off Frequency by exact comparison.
constexpr double kFrequency23cm = 1296000000.0;
constexpr double kFrequency70cm = 432000000.0;
constexpr double kHzPerMhz = 1000000.0;

struct SpeedButton {
  int id;
  std::int32_t baud;
};
constexpr SpeedButton kSpeedButtons[] = {
    {setup::kSpeed4800, 4800},
    {setup::kSpeed9600, 9600},
    {setup::kSpeed19200, 19200},
    {setup::kSpeed38400, 38400},
};

// The port Save stores for the typed text: no number, or 0, is port 1.
std::int32_t PortFromText(std::string_view text) {
  const std::int32_t com = ParseStoredInt(text);
  return com == 0 ? 1 : com;
}

}  // namespace

CSetUpDlg::CSetUpDlg(COrvalinApp& app, SoundOutput& sound, FileSystem& files, PortLocator& ports,
                     const std::string* precise_status)
    : app_(app), sound_(sound), files_(files), ports_(ports), precise_status_(precise_status) {}

bool CSetUpDlg::OnInitDialog(Controls& controls) {
  controls_ = &controls;
  controls.SetTitle(kSetupTitle);
  // Unsaved live changes and the time-sync status are taken afresh from the store.
  app_.LoadSettings();

  const bool band23 = app_.Frequency == kFrequency23cm;
  const bool band70 = app_.Frequency == kFrequency70cm;
  controls.SetCheck(setup::kBand23, band23 ? kChecked : kUnchecked);
  controls.SetCheck(setup::kBand70, band70 ? kChecked : kUnchecked);
  controls.SetCheck(setup::kBandAux, band23 || band70 ? kUnchecked : kChecked);

  // A speed other than the four leaves every button unchecked; Save keeps it.
  for (const auto& button : kSpeedButtons) {
    controls.SetCheck(button.id, app_.ComSpeed == button.baud ? kChecked : kUnchecked);
  }
  controls.SetCheck(setup::kNtpSyncCheck, app_.NTPSyncOn ? kChecked : kUnchecked);
  controls.SetCheck(setup::kTraceCatCheck, app_.TraceCat != 0 ? kChecked : kUnchecked);

  controls.SetText(setup::kLatitudeEdit, FormatStoredReal(app_.Latitudine));
  controls.SetText(setup::kLongitudeEdit, FormatStoredReal(app_.Longitudine));
  controls.SetText(setup::kComEdit, std::to_string(app_.Com));
  controls.SetText(setup::kAuxMhzEdit, std::to_string(app_.AuxMhz));
  ShowPortDevice();

  FillDeviceList();
  SelectedFile = app_.FileName;
  FillFileList();

  controls.SetText(setup::kIntervalEdit, std::to_string(app_.NTPInterval.load()));
  // Shown as read now; not refreshed while the dialog stays open.
  controls.SetText(setup::kLastUpdateText, app_.LastNTPUpdate);
  controls.SetText(setup::kAdjustText, app_.GetNTPAdjust());
  controls.SetText(setup::kSuccessText, std::to_string(app_.NTPSuccess.load()));
  controls.SetText(setup::kFailuresText, std::to_string(app_.NTPFailures.load()));
  controls.SetText(setup::kServerText, app_.GetNTPServer());

  controls.SetCheck(setup::kPreciseCheck, app_.PreciseEphemeris != 0 ? kChecked : kUnchecked);
  if (precise_status_ != nullptr)
    controls.SetText(setup::kPreciseStatusText, *precise_status_);
  return true;
}

void CSetUpDlg::FillDeviceList() {
  const std::vector<SoundDevice> devices = sound_.Devices();
  // The list position is the device number, so a device whose name cannot be read still
  // takes its place.
  for (std::size_t number = 0; number < devices.size(); ++number) {
    const std::string& name = devices[number].name;
    controls_->AddListEntry(setup::kDeviceList,
                            name.empty() ? "Device " + std::to_string(number) : name);
  }
  controls_->SelectListEntry(setup::kDeviceList, app_.AudioDevice);
  SelectedDevice = app_.AudioDevice;
}

void CSetUpDlg::FillFileList() {
  std::vector<std::string> names = files_.ListWavFiles();
  std::ranges::sort(names);
  for (const auto& name : names)
    controls_->AddListEntry(setup::kFileList, name);
  // Found by text, not by our order: the list box may sort by its own rule.
  const int count = controls_->GetListCount(setup::kFileList);
  for (int position = 0; position < count; ++position) {
    if (controls_->GetListEntry(setup::kFileList, position) == SelectedFile) {
      controls_->SelectListEntry(setup::kFileList, position);
      break;
    }
  }
}

void CSetUpDlg::ShowPortDevice() {
  controls_->SetText(setup::kPortDeviceText,
                     ports_.Describe(PortFromText(controls_->GetText(setup::kComEdit))));
}

// The control events of the dialog and their handlers.
std::vector<EventRoute> CSetUpDlg::EventTable() {
  using enum ControlEvent;
  std::vector<EventRoute> routes = {
      {setup::kBand70, kClicked, [this] { OnBand70(); }},
      {setup::kBand23, kClicked, [this] { OnBand23(); }},
      {setup::kBandAux, kClicked, [this] { OnBandAux(); }},
      {setup::kDeviceList, kSelChange, [this] { OnSelChangeDeviceList(); }},
      {setup::kFileList, kSelChange, [this] { OnSelChangeFileList(); }},
      {setup::kNtpSyncCheck, kClicked, [this] { OnNtpSyncEnable(); }},
      {setup::kComEdit, kEditChange, [this] { OnChangeComPort(); }},
      {setup::kTraceCatCheck, kClicked, [this] { OnTraceCat(); }},
  };
  for (const SpeedButton& button : kSpeedButtons)
    routes.push_back({button.id, kClicked, [this, baud = button.baud] { OnSpeed(baud); }});
  return routes;
}

void CSetUpDlg::OnControlEvent(int id, ControlEvent event) {
  if (controls_ == nullptr)
    return;
  RouteEvent(routes_, id, event);
}

void CSetUpDlg::OnBand70() {
  app_.Frequency = kFrequency70cm;
}

void CSetUpDlg::OnBand23() {
  app_.Frequency = kFrequency23cm;
}

void CSetUpDlg::OnBandAux() {
  app_.AuxMhz = ParseStoredInt(controls_->GetText(setup::kAuxMhzEdit));
  app_.Frequency = app_.AuxMhz * kHzPerMhz;
}

void CSetUpDlg::OnSelChangeDeviceList() {
  const int position = controls_->GetListSelection(setup::kDeviceList);
  if (position < 0)
    return;  // a cleared selection chooses no device
  SelectedDevice = position;
  app_.AudioDevice = position;
}

void CSetUpDlg::OnSelChangeFileList() {
  const int position = controls_->GetListSelection(setup::kFileList);
  if (position < 0)
    return;
  SelectedFile = controls_->GetListEntry(setup::kFileList, position);
  app_.FileName = SelectedFile;
}

void CSetUpDlg::OnNtpSyncEnable() {
  // Takes effect at the next start, when the worker is started or not.
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(setup::kNtpSyncCheck)))
    app_.NTPSyncOn = *on;
}

void CSetUpDlg::OnTraceCat() {
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(setup::kTraceCatCheck)))
    app_.TraceCat = *on ? 1 : 0;
}

void CSetUpDlg::OnSpeed(std::int32_t baud) {
  app_.ComSpeed = baud;
}

void CSetUpDlg::OnChangeComPort() {
  ShowPortDevice();
}

void CSetUpDlg::OnOK() {
  if (controls_ == nullptr)
    return;
  Controls& controls = *controls_;
  // Ranges are not checked: what is parsed is stored. Latitude and longitude are often
  // typed with a decimal comma, which the parse takes for the point.
  app_.Com = PortFromText(controls.GetText(setup::kComEdit));
  app_.ComPortName = PortNameFor(app_.Com);
  app_.Longitudine = ParseStoredReal(controls.GetText(setup::kLongitudeEdit));
  app_.Latitudine = ParseStoredReal(controls.GetText(setup::kLatitudeEdit));
  // Frequency stays what the band buttons last set, even if the Aux box was edited since.
  app_.AuxMhz = ParseStoredInt(controls.GetText(setup::kAuxMhzEdit));
  app_.AudioDevice = SelectedDevice;
  app_.FileName = SelectedFile;
  app_.NTPInterval = ParseStoredInt(controls.GetText(setup::kIntervalEdit));
  app_.NTPEnabled = app_.NTPSyncOn ? "YES" : "NO";
  // Taken from the box at Save only, so that Esc leaves the Moon model as it was.
  app_.PreciseEphemeris = controls.GetCheck(setup::kPreciseCheck) == kChecked ? 1 : 0;
  // One change of the store, in a fixed order. MaxDopplerError has no control here; its
  // stored value is left as it is.
  const NamedValue saved[] = {
      IntSetting("Com", app_.Com),
      RealSetting("Longitudine", app_.Longitudine),
      RealSetting("Latitudine", app_.Latitudine),
      RealSetting("Frequency", app_.Frequency),
      IntSetting("AudioDevice", app_.AudioDevice),
      IntSetting("AuxMhz", app_.AuxMhz),
      IntSetting("ComSpeed", app_.ComSpeed),
      TextSetting("FileName", app_.FileName),
      IntSetting("NTPInterval", app_.NTPInterval.load()),
      TextSetting("NTPEnabled", app_.NTPEnabled),
      IntSetting("TraceCat", app_.TraceCat),
      IntSetting("PreciseEphemeris", app_.PreciseEphemeris),
  };
  app_.WriteSettings(saved);
  controls.EndDialog(kIdOk);
}

void CSetUpDlg::OnCancel() {
  if (controls_ != nullptr)
    controls_->EndDialog(kIdCancel);
}

void CSetUpDlg::OnDestroy() {
  controls_ = nullptr;
}

}  // namespace orvalin
