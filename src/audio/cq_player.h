// The CQ SSB and Stop buttons: plays the recorded CQ with the transmitter keyed over CAT,
// and unkeys when the recording ends, Stop is pressed, the device fails or the window
// closes. User-interface thread only.
//
// Failures, all shown to the operator with MessageBox and none of them leaving the
// transmitter keyed:
// - the file cannot be read, or is not a WAV file the device can play: nothing is sent;
// - the device cannot be opened for the file's format: nothing is sent;
// - the device refuses the buffer, or fails while playing: the stop sequence runs first.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "audio/wav_reader.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/serial_port.h"
#include "platform/sound_output.h"
#include "settings/settings.h"

namespace orvalin {

class CqPlayer {
 public:
  // Reads FileName and AudioDevice from `settings` at every CQ SSB press. Every reference
  // must outlive the player.
  CqPlayer(SerialPort& port, SoundOutput& sound, FileSystem& files, MessageBox& messages,
           EventLoop& loop, const Settings& settings);
  CqPlayer(const CqPlayer&) = delete;
  CqPlayer& operator=(const CqPlayer&) = delete;
  ~CqPlayer();  // Shutdown()

  // CQ SSB: load the file, open the device, "MN053;UP;UP;MN255;", "TX;", play.
  // Ignored while a CQ plays.
  void OnCqSsb();
  // Stop: the stop sequence while a CQ plays, otherwise "SWT37;".
  void OnStop();
  // The device's completion notice for playback number `playback`. The player posts it to
  // the event loop itself; a notice of an earlier playback does nothing.
  void OnWomDone(std::uint64_t playback, bool ok);
  // At window close: the stop sequence if a CQ plays, otherwise nothing.
  void Shutdown();

  bool CqPlaying() const { return playing_; }

 private:
  // Reads the file named by FileName into CqImage and sets CqLength and CqFormat. False,
  // after telling the operator why, when the file cannot be read or played; no image is
  // then held. Never while a CQ plays: the device reads the image.
  bool LoadCqFile();
  void ReleaseImage();
  void RunStopSequence();
  void ReportDeviceFailure(std::string_view what);

  SerialPort& port_;
  SoundOutput& sound_;
  FileSystem& files_;
  MessageBox& messages_;
  EventLoop& loop_;
  const Settings& settings_;

  std::vector<std::uint8_t> CqImage;  // the whole file; the device reads it while playing
  std::int32_t CqLength = 0;
  SoundFormat CqFormat{};
  std::span<const std::uint8_t> CqSamples;  // the "data" chunk's samples, inside CqImage
  bool playing_ = false;
  std::uint64_t playback_ = 0;  // number of the current (or last) playback
  // Posted notices check it, so none reaches a destroyed player.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvalin
