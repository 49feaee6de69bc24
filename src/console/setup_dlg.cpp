#include "console/setup_dlg.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "audio/cq_period.h"
#include "console/check_switch.h"
#include "console/setup_dialog_template.h"
#include "moon/maidenhead.h"
#include "settings/settings_numbers.h"
#include "settings/settings_table.h"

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

// What Save writes, in this order, as one change of the store. MaxDopplerError has no
// control here; its stored value is left as it is.
constexpr std::string_view kSavedNames[] = {
    "Com",      "Longitudine",      "Latitudine", "Frequency",       "AudioDevice",
    "AuxMhz",   "ComSpeed",         "FileName",   "NTPInterval",     "NTPEnabled",
    "TraceCat", "PreciseEphemeris", "DxGrid",     "CqPeriodSeconds", "CqSecondPeriod",
};

// Repeat CQ's period lengths, in the list's order.
constexpr struct {
  const char* name;
  std::int32_t seconds;
} kCqPeriods[] = {{"1 min", 60}, {"2 min", 120}, {"2.5 min", 150}};
static_assert(std::ranges::all_of(kSavedNames, IsStoredName));

// The port Save stores for the typed text: no number, or 0, is port 1.
std::int32_t PortFromText(std::string_view text) {
  const std::int32_t com = ParseStoredInt(text);
  return com == 0 ? 1 : com;
}

// The locator as stored: empty, or the typed one as operators write it ("JN45fl", "FN20");
// nothing when the text is no locator.
std::optional<std::string> DxGridFromText(std::string_view text) {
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

CSetUpDlg::CSetUpDlg(COrvalinApp& app, SoundOutput& sound, FileSystem& files, PortLocator& ports,
                     const std::string* precise_status, MessageBox* messages)
    : app_(app),
      sound_(sound),
      files_(files),
      ports_(ports),
      precise_status_(precise_status),
      messages_(messages) {}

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
  controls.SetCheck(setup::kTraceCatCheck, app_.settings.TraceCat != 0 ? kChecked : kUnchecked);

  controls.SetText(setup::kLatitudeEdit, FormatStoredReal(app_.settings.Latitudine));
  controls.SetText(setup::kLongitudeEdit, FormatStoredReal(app_.settings.Longitudine));
  controls.SetText(setup::kComEdit, std::to_string(app_.settings.Com));
  controls.SetText(setup::kAuxMhzEdit, std::to_string(app_.settings.AuxMhz));
  ShowPortDevice();

  FillDeviceList();
  SelectedFile = app_.settings.FileName;
  FillFileList();

  controls.SetText(setup::kIntervalEdit, std::to_string(app_.settings.NTPInterval));
  // Shown as read now; not refreshed while the dialog stays open.
  controls.SetText(setup::kLastUpdateText, app_.settings.LastNTPUpdate);
  const TimeSyncStatus::Snapshot time_sync = app_.time_sync_status.Get();
  controls.SetText(setup::kAdjustText, time_sync.NTPAdjust);
  controls.SetText(setup::kSuccessText, std::to_string(time_sync.NTPSuccess));
  controls.SetText(setup::kFailuresText, std::to_string(time_sync.NTPFailures));
  controls.SetText(setup::kServerText, time_sync.NTPServer);

  controls.SetCheck(setup::kPreciseCheck,
                    app_.settings.PreciseEphemeris != 0 ? kChecked : kUnchecked);
  if (precise_status_ != nullptr)
    controls.SetText(setup::kPreciseStatusText, *precise_status_);
  controls.SetText(setup::kDxGridEdit, app_.settings.DxGrid);
  const CqPeriod period = CqPeriodOf(app_.settings);
  for (std::size_t i = 0; i < std::size(kCqPeriods); ++i) {
    controls.AddListEntry(setup::kCqPeriodList, kCqPeriods[i].name);
    if (kCqPeriods[i].seconds == period.seconds)
      controls.SelectListEntry(setup::kCqPeriodList, static_cast<int>(i));
  }
  controls.SetCheck(setup::kCqSecondCheck, period.second ? kChecked : kUnchecked);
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
  controls_->SelectListEntry(setup::kDeviceList, app_.settings.AudioDevice);
  SelectedDevice = app_.settings.AudioDevice;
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
  if (position < 0)
    return;  // a cleared selection chooses no device
  SelectedDevice = position;
  app_.settings.AudioDevice = position;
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
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(setup::kTraceCatCheck)))
    app_.settings.TraceCat = *on ? 1 : 0;
}

void CSetUpDlg::OnSpeed(std::int32_t baud) {
  app_.settings.ComSpeed = baud;
}

void CSetUpDlg::OnChangeComPort() {
  ShowPortDevice();
}

void CSetUpDlg::OnOK() {
  if (controls_ == nullptr)
    return;
  Controls& controls = *controls_;
  Settings& settings = app_.settings;
  const std::string dx_text = controls.GetText(setup::kDxGridEdit);
  const std::optional<std::string> dx_grid = DxGridFromText(dx_text);
  if (!dx_grid) {
    if (messages_ != nullptr) {
      messages_->ShowError("The DX locator \"" + dx_text +
                           "\" is not a Maidenhead locator of 4 or 6 characters, such as JN45 "
                           "or JN45fl. Nothing was saved.");
    }
    return;
  }
  // Ranges are not checked: what is parsed is stored. Latitude and longitude are often
  // typed with a decimal comma, which the parse takes for the point.
  settings.Com = PortFromText(controls.GetText(setup::kComEdit));
  settings.Longitudine = ParseStoredReal(controls.GetText(setup::kLongitudeEdit));
  settings.Latitudine = ParseStoredReal(controls.GetText(setup::kLatitudeEdit));
  // Frequency stays what the band buttons last set, even if the Aux box was edited since.
  settings.AuxMhz = ParseStoredInt(controls.GetText(setup::kAuxMhzEdit));
  settings.AudioDevice = SelectedDevice;
  settings.FileName = SelectedFile;
  settings.NTPInterval = ParseStoredInt(controls.GetText(setup::kIntervalEdit));
  settings.NTPEnabled = app_.runtime.NTPSyncOn ? "YES" : "NO";
  // Taken from the box at Save only, so that Esc leaves the Moon model as it was.
  settings.PreciseEphemeris = controls.GetCheck(setup::kPreciseCheck) == kChecked ? 1 : 0;
  settings.DxGrid = *dx_grid;
  const int period = controls.GetListSelection(setup::kCqPeriodList);
  if (period >= 0 && period < static_cast<int>(std::size(kCqPeriods)))
    settings.CqPeriodSeconds = kCqPeriods[period].seconds;
  settings.CqSecondPeriod = controls.GetCheck(setup::kCqSecondCheck) == kChecked ? 1 : 0;
  app_.SaveSettings(kSavedNames);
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
