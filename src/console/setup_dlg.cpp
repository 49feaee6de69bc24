#include "console/setup_dlg.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "console/check_switch.h"
#include "console/port_text.h"
#include "console/setup_dialog_template.h"
#include "console/setup_fields.h"
#include "console/window_scale.h"
#include "moon/maidenhead.h"
#include "settings/settings_numbers.h"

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

constexpr std::string_view kNotALocator =
    "Not a locator: 4 or 6 characters, as JN45 or JN45fl. Position unchanged.";

// Six decimals (a tenth of a metre), as the boxes show a stored position.
std::string DegreesText(double degrees) {
  return FormatStoredReal(std::round(degrees * 1e6) / 1e6);
}

// What the sound system calls the device, and its name; a device whose name cannot be read
// still takes its place.
std::string DeviceEntry(std::size_t number, const SoundDevice& device) {
  if (device.name.empty())
    return "Device " + std::to_string(number);
  if (device.description.empty())
    return device.name;
  return device.description + " (" + device.name + ")";
}

bool OnTheEarth(double latitude, double longitude) {
  return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

}  // namespace

CSetUpDlg::CSetUpDlg(COrvalinApp& app, SoundOutput& sound, FileSystem& files, PortLocator& ports,
                     const std::string* precise_status, const std::string* rigctl_status,
                     MessageBox* messages)
    : app_(app),
      sound_(sound),
      files_(files),
      ports_(ports),
      precise_status_(precise_status),
      rigctl_status_(rigctl_status),
      messages_(messages),
      offered_scales_(std::begin(kWindowScales), std::end(kWindowScales)) {}

bool CSetUpDlg::OnInitDialog(Controls& controls) {
  controls_ = &controls;
  controls.SetTitle(kSetupTitle);
  // Unsaved live changes and the time-sync status are taken afresh from the store.
  app_.LoadSettings();

  const bool band23 = app_.settings.Frequency == kFrequency23cm;
  const bool band70 = app_.settings.Frequency == kFrequency70cm;
  controls.SetCheck(setup::kBand23, band23 ? kChecked : kUnchecked);
  controls.SetCheck(setup::kBand70, band70 ? kChecked : kUnchecked);
  controls.SetCheck(setup::kBandAux, band23 || band70 ? kUnchecked : kChecked);

  // A speed other than the four leaves every button unchecked; Save keeps it.
  for (const auto& button : kSpeedButtons) {
    controls.SetCheck(button.id, app_.settings.ComSpeed == button.baud ? kChecked : kUnchecked);
  }
  controls.SetCheck(setup::kNtpSyncCheck, app_.runtime.NTPSyncOn ? kChecked : kUnchecked);
  for (const SetupField& field : kSetupFields)
    ShowField(field, app_.settings, controls);
  ShowPortDevice();
  ShowStationLocator();
  FillWindowSizeList();

  FillDeviceList();
  SelectedFile = app_.settings.FileName;
  FillFileList();

  // Shown as read now; not refreshed while the dialog stays open.
  controls.SetText(setup::kLastUpdateText, app_.settings.LastNTPUpdate);
  const TimeSyncStatus::Snapshot time_sync = app_.time_sync_status.Get();
  controls.SetText(setup::kAdjustText, time_sync.NTPAdjust);
  controls.SetText(setup::kSuccessText, std::to_string(time_sync.NTPSuccess));
  controls.SetText(setup::kFailuresText, std::to_string(time_sync.NTPFailures));
  controls.SetText(setup::kServerText, time_sync.NTPServer);

  if (precise_status_ != nullptr)
    controls.SetText(setup::kPreciseStatusText, *precise_status_);

  if (rigctl_status_ != nullptr)
    controls.SetText(setup::kRigctlStatusText, *rigctl_status_);
  return true;
}

void CSetUpDlg::FillDeviceList() {
  // A device configured since the program started is listed, and opens, from now on.
  sound_.ReloadConfiguration();
  const std::vector<SoundDevice> devices = sound_.Devices();
  const bool only_plugins =
      std::ranges::none_of(devices.begin() + (devices.empty() ? 0 : 1), devices.end(),
                           [](const SoundDevice& device) { return !device.plugin; });
  listed_devices_.clear();
  int selection = -1;
  for (std::size_t number = 0; number < devices.size(); ++number) {
    const SoundDevice& device = devices[number];
    const bool chosen = static_cast<std::int32_t>(number) == app_.settings.AudioDevice;
    if (device.plugin && !only_plugins && !chosen)
      continue;
    if (chosen)
      selection = static_cast<int>(listed_devices_.size());
    listed_devices_.push_back(static_cast<std::int32_t>(number));
    controls_->AddListEntry(setup::kDeviceList, DeviceEntry(number, device));
  }
  controls_->SelectListEntry(setup::kDeviceList, selection);
  SelectedDevice = app_.settings.AudioDevice;
}

void CSetUpDlg::FillWindowSizeList() {
  if (offered_scales_.empty())
    return;
  const std::int32_t stored = app_.settings.WindowScale;
  int selection =
      stored > offered_scales_.back() ? static_cast<int>(offered_scales_.size()) - 1 : -1;
  for (std::size_t i = 0; i < offered_scales_.size(); ++i) {
    controls_->AddListEntry(setup::kWindowSizeList, std::to_string(offered_scales_[i]) + " %");
    if (offered_scales_[i] == stored)
      selection = static_cast<int>(i);
  }
  controls_->SelectListEntry(setup::kWindowSizeList, selection);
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

void CSetUpDlg::ShowStationLocator() {
  const double latitude = ParseStoredReal(controls_->GetText(setup::kLatitudeEdit));
  const double longitude = ParseStoredReal(controls_->GetText(setup::kLongitudeEdit));
  controls_->SetText(setup::kLocatorText, OnTheEarth(latitude, longitude)
                                              ? "This position: " + LocatorOf({latitude, longitude})
                                              : std::string("No position on the Earth"));
}

void CSetUpDlg::OnLocatorTyped() {
  const std::string typed = controls_->GetText(setup::kLocatorEdit);
  if (typed.find_first_not_of(' ') == std::string::npos) {
    ShowStationLocator();
    return;
  }
  const std::optional<GeoPosition> centre = LocatorCentre(typed);
  if (!centre) {
    controls_->SetText(setup::kLocatorText, kNotALocator);
    return;
  }
  controls_->SetText(setup::kLatitudeEdit, DegreesText(centre->latitude_deg));
  controls_->SetText(setup::kLongitudeEdit, DegreesText(centre->longitude_deg));
  ShowStationLocator();
}

void CSetUpDlg::ShowPortDevice() {
  const std::string described =
      ports_.Describe(ComPortFromText(controls_->GetText(setup::kComEdit)));
  controls_->SetText(setup::kPortDeviceText, ShortPortText(described));
  controls_->SetToolTip(setup::kPortDeviceText, described);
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
      {setup::kLocatorEdit, kEditChange, [this] { OnLocatorTyped(); }},
      {setup::kLatitudeEdit, kEditChange, [this] { ShowStationLocator(); }},
      {setup::kLongitudeEdit, kEditChange, [this] { ShowStationLocator(); }},
  };
  for (const SpeedButton& button : kSpeedButtons)
    routes.push_back({button.id, kClicked, [this, baud = button.baud] { OnSpeed(baud); }});
  routes.push_back({setup::kWindowSizeList, kSelChange, [this] { OnScale(); }});
  return routes;
}

void CSetUpDlg::OnControlEvent(int id, ControlEvent event) {
  if (controls_ == nullptr)
    return;
  RouteEvent(routes_, id, event);
}

void CSetUpDlg::OnBand70() {
  app_.settings.Frequency = kFrequency70cm;
}

void CSetUpDlg::OnBand23() {
  app_.settings.Frequency = kFrequency23cm;
}

void CSetUpDlg::OnBandAux() {
  app_.settings.AuxMhz = ParseStoredInt(controls_->GetText(setup::kAuxMhzEdit));
  app_.settings.Frequency = app_.settings.AuxMhz * kHzPerMhz;
}

void CSetUpDlg::OnSelChangeDeviceList() {
  const int position = controls_->GetListSelection(setup::kDeviceList);
  if (position < 0 || static_cast<std::size_t>(position) >= listed_devices_.size())
    return;  // a cleared selection chooses no device
  SelectedDevice = listed_devices_[static_cast<std::size_t>(position)];
  app_.settings.AudioDevice = SelectedDevice;
}

void CSetUpDlg::OnSelChangeFileList() {
  const int position = controls_->GetListSelection(setup::kFileList);
  if (position < 0)
    return;
  SelectedFile = controls_->GetListEntry(setup::kFileList, position);
  app_.settings.FileName = SelectedFile;
}

void CSetUpDlg::OnNtpSyncEnable() {
  // Takes effect at the next start, when the worker is started or not.
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(setup::kNtpSyncCheck)))
    app_.runtime.NTPSyncOn = *on;
}

void CSetUpDlg::OnTraceCat() {
  const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(setup::kTraceCatCheck));
  if (!on)
    return;
  app_.settings.TraceCat = *on ? 1 : 0;
  if (apply_trace_)
    apply_trace_(*on);
}

void CSetUpDlg::OnSpeed(std::int32_t baud) {
  app_.settings.ComSpeed = baud;
}

void CSetUpDlg::OnScale() {
  const int position = controls_->GetListSelection(setup::kWindowSizeList);
  if (position < 0 || static_cast<std::size_t>(position) >= offered_scales_.size())
    return;
  const std::int32_t percent = offered_scales_[static_cast<std::size_t>(position)];
  app_.settings.WindowScale = percent;
  if (apply_scale_)
    apply_scale_(percent);
}

void CSetUpDlg::OnChangeComPort() {
  ShowPortDevice();
}

void CSetUpDlg::OnOK() {
  if (controls_ == nullptr)
    return;
  for (const SetupField& field : kSetupFields) {
    if (const std::optional<std::string> refusal = RefusalOf(field, *controls_)) {
      if (messages_ != nullptr)
        messages_->ShowError(*refusal);
      return;
    }
  }
  // Frequency stays what the band buttons last set, even if the Aux box was edited since;
  // the NTP box takes effect at the next start, when the worker is started or not.
  app_.settings.NTPEnabled = app_.runtime.NTPSyncOn ? "YES" : "NO";
  for (const SetupField& field : kSetupFields)
    ReadField(field, *controls_, app_.settings);
  app_.SaveSettings(kSavedNames);
  controls_->EndDialog(kIdOk);
}

void CSetUpDlg::OnCancel() {
  if (controls_ != nullptr)
    controls_->EndDialog(kIdCancel);
}

void CSetUpDlg::OnDestroy() {
  controls_ = nullptr;
}

}  // namespace orvalin
