// The setup dialog: shows and edits the application's settings.
// Band and speed buttons, the two lists, the NTP box and the trace box change the live
// settings at once (the main window follows TraceCat while the dialog is open);
// Save writes the edited values to the store and ends the dialog; Esc and the close box
// end it without writing anything. It reloads the settings from the store each time it
// opens, so live changes that were never saved last until then.
// The precise ephemeris and rig-control port statuses are shown as they were when the
// dialog opened. The rig-control port's box and number act at Save; a number that is no
// TCP port (1 to 65535) is the usual 4532.
// The main window size buttons set WindowScale and call the window's scale hook at once;
// a stored size other than the seven leaves every button unchecked, and Save keeps it.
// A Maidenhead locator typed in the locator box puts its centre into the latitude and
// longitude boxes as soon as it is a whole locator (4 or 6 characters); anything else
// there changes nothing and the text beside says why. That text otherwise shows the
// locator of the position in the two boxes.
// A DX locator that is neither empty nor a 4- or 6-character Maidenhead locator makes
// Save say so (MessageBox) and store nothing, the dialog staying open; a good one is
// stored as operators write it ("JN45fl").
// No other input is rejected and nothing is shown: a port of 0 or with no number is port 1;
// every other number is stored as parsed by the store's rules (no number gives 0), with a
// decimal comma accepted in the latitude and longitude. Failed store writes are silent.
//
// Run it with DialogRunner::RunModal(kSetupDialogTemplate, dialog).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/event_routes.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/port_locator.h"
#include "platform/sound_output.h"
#include "settings/orvalin_app.h"

namespace orvalin {

class CSetUpDlg : public DialogSink {
 public:
  // `precise_status` and `rigctl_status`, when given, are the texts for the precise
  // ephemeris status and the rig-control port's, and must outlive the dialog; `messages`,
  // when given, shows why Save refused.
  CSetUpDlg(COrvalinApp& app, SoundOutput& sound, FileSystem& files, PortLocator& ports,
            const std::string* precise_status = nullptr, const std::string* rigctl_status = nullptr,
            MessageBox* messages = nullptr);
  // The event table's handlers hold on to this dialog.
  CSetUpDlg(const CSetUpDlg&) = delete;
  CSetUpDlg& operator=(const CSetUpDlg&) = delete;

  // Called with the size in per cent each time a main window size button is chosen.
  void OnWindowScale(std::function<void(int percent)> apply) { apply_scale_ = std::move(apply); }
  // Called each time "Trace CAT" is ticked or unticked: the trace follows at once.
  void OnTraceCatChange(std::function<void(bool on)> apply) { apply_trace_ = std::move(apply); }

  bool OnInitDialog(Controls& controls) override;
  void OnControlEvent(int id, ControlEvent event) override;
  void OnOK() override;  // Save
  void OnCancel() override;
  void OnDestroy() override;

  // The WAV file chosen in the file list (FileName when the dialog opened).
  std::string SelectedFile;
  // The number of the device chosen in the device list (AudioDevice when the dialog
  // opened). The list shows the cards, the default device and devices of their own; the
  // sound system's plugins only when there is nothing else, and the stored device always.
  std::int32_t SelectedDevice = 0;

 private:
  void OnBand70();
  void OnBand23();
  void OnBandAux();
  void OnSelChangeDeviceList();
  void OnSelChangeFileList();
  void OnNtpSyncEnable();
  void OnTraceCat();
  void OnSpeed(std::int32_t baud);  // the four ComSpeed buttons
  void OnChangeComPort();
  void OnScale(std::int32_t percent);  // the main window size buttons
  void OnLocatorTyped();
  void ShowStationLocator();

  std::vector<EventRoute> EventTable();

  void FillDeviceList();
  void FillFileList();
  void ShowPortDevice();

  COrvalinApp& app_;
  SoundOutput& sound_;
  FileSystem& files_;
  PortLocator& ports_;
  const std::string* precise_status_;
  const std::string* rigctl_status_;
  MessageBox* messages_;
  std::function<void(int)> apply_scale_;
  std::function<void(bool)> apply_trace_;
  std::vector<std::int32_t> listed_devices_;  // the device number of each list position
  Controls* controls_ = nullptr;              // set while the dialog is open
  const std::vector<EventRoute> routes_ = EventTable();
};

}  // namespace orvalin
