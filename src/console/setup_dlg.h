// The setup dialog: shows and edits the application's settings.
// Band and speed buttons, the two lists, the NTP box and the trace box change the live
// settings at once (the main window follows TraceCat while the dialog is open);
// Save writes the edited values to the store and ends the dialog; Esc and the close box
// end it without writing anything. It reloads the settings from the store each time it
// opens, so live changes that were never saved last until then.
// The precise ephemeris status is shown as it was when the dialog opened.
// One input is checked: a DX locator that is neither empty nor a 4- or 6-character
// Maidenhead locator makes Save say so (MessageBox) and store nothing, the dialog staying
// open; a good one is stored as operators write it ("JN45fl"). Nothing else is rejected: a
// port of 0 or with no number is port 1; every other number is stored as parsed by the
// store's rules (no number gives 0), with a decimal comma accepted in the latitude and
// longitude. Failed store writes are silent.
//
// Run it with DialogRunner::RunModal(kSetupDialogTemplate, dialog).
#pragma once

#include <cstdint>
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
  // `precise_status`, when given, is the text for the precise ephemeris status and must
  // outlive the dialog; `messages`, when given, shows why Save refused.
  CSetUpDlg(COrvalinApp& app, SoundOutput& sound, FileSystem& files, PortLocator& ports,
            const std::string* precise_status = nullptr, MessageBox* messages = nullptr);
  // The event table's handlers hold on to this dialog.
  CSetUpDlg(const CSetUpDlg&) = delete;
  CSetUpDlg& operator=(const CSetUpDlg&) = delete;

  bool OnInitDialog(Controls& controls) override;
  void OnControlEvent(int id, ControlEvent event) override;
  void OnOK() override;  // Save
  void OnCancel() override;
  void OnDestroy() override;

  // The WAV file chosen in the file list (FileName when the dialog opened).
  std::string SelectedFile;
  // Position chosen in the device list, which is the device number (AudioDevice when the
  // dialog opened).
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

  std::vector<EventRoute> EventTable();

  void FillDeviceList();
  void FillFileList();
  void ShowPortDevice();

  COrvalinApp& app_;
  SoundOutput& sound_;
  FileSystem& files_;
  PortLocator& ports_;
  const std::string* precise_status_;
  MessageBox* messages_;
  Controls* controls_ = nullptr;  // set while the dialog is open
  const std::vector<EventRoute> routes_ = EventTable();
};

}  // namespace orvalin
