// The CQ SSB and Stop buttons: plays the recorded CQ with the transmitter keyed over CAT,
// and unkeys when the recording ends, Stop is pressed, the device fails or the window
// closes. User-interface thread only.
//
// Failures, all told to the operator on the status line (part kCqStatusPart, taken off
// when the next CQ keys) and none of them leaving the transmitter keyed. Nothing here waits
// for the operator: a modal box would hold up the event loop's timers (the link's return,
// the deadline, the owed "RX;") and keep Stop out of reach.
// - the file cannot be read, or is not a WAV file the device can play: nothing is sent;
// - the device cannot be opened for the file's format: nothing is sent;
// - the device refuses the buffer, or fails while playing: the stop sequence runs first;
// - the device has not finished when the recording's length and kCqDeadlineMargin have
//   passed on the event loop's timer (it stopped taking sound, or its thread is stuck):
//   the stop sequence runs at that deadline, whatever the device's thread is doing;
// - the device's thread does not come back when the stop sequence closes it (Stop, or
//   the deadline): it is given up (SoundOutput::Close) after the K3 was unkeyed.
// A device that takes the recording in less than half its length (a `file` PCM whose slave
// is `null`, not a sound card) sent nothing on the air: the notice hook says so, without a
// box, and the next CQ that takes its time clears it.
// While the transmitter is keyed, the port's dying gasp is "RX;", so that a crash of the
// program unkeys it too. Nothing here waits on the device's thread without bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/wav_reader.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/serial_port.h"
#include "platform/sound_output.h"
#include "views/status_view.h"
#include "settings/settings.h"

namespace orvalin {

// Time allowed past the recording's length: the device's latency and start-up, with room.
inline constexpr std::chrono::milliseconds kCqDeadlineMargin{2000};
// The status line's part for what went wrong with a CQ.
inline constexpr std::string_view kCqStatusPart = "cq";

class CqPlayer {
 public:
  // Reads FileName and AudioDevice from `settings` at every CQ SSB press. Every reference
  // must outlive the player. `keying_changed` is called each time CqPlaying() changes.
  CqPlayer(SerialPort& port, SoundOutput& sound, FileSystem& files, StatusView& notices,
           EventLoop& loop, const Settings& settings, std::function<void()> keying_changed = {});
  CqPlayer(const CqPlayer&) = delete;
  CqPlayer& operator=(const CqPlayer&) = delete;
  ~CqPlayer();  // Shutdown()

  // Times each CQ by `clock` (which must outlive the player) and calls `notice` with a
  // text when its device played too fast, and with "" when a later one did not. Without
  // it, nothing is timed.
  void OnTooFastDevice(const Clock& clock, std::function<void(std::string_view)> notice);

  // CQ SSB: load the file, open the device, "MN053;UP;UP;MN255;", "TX;", play, and set
  // the deadline timer. Ignored while a CQ plays.
  void OnCqSsb();
  // Stop: the stop sequence while a CQ plays, otherwise "SWT37;".
  void OnStop();
  // The device's completion notice for playback number `playback`. The player posts it to
  // the event loop itself; a notice of an earlier playback does nothing.
  void OnWomDone(std::uint64_t playback, bool ok);
  // At window close: the stop sequence if a CQ plays, otherwise nothing. Tells the
  // operator nothing: the window is going.
  void Shutdown();
  // The link to the K3 went (the port is closed by now): if a CQ plays, the stop sequence
  // is attempted all the same, "RX;" is owed for the link's return, and the operator is
  // told that the K3 may still be transmitting.
  void OnLinkLost();
  // The link is back: sends "RX;" if a CQ was cut off by its loss, and says so.
  void OnLinkBack();

  bool CqPlaying() const { return playing_; }
  // A CQ was cut off by the link's loss and its "RX;" waits for the link.
  bool UnkeyOwed() const { return unkey_owed_; }

 private:
  // The deadline timer: the CQ has outlasted its recording; stop it and say so.
  void OnDeadline();
  // Reads the file named by FileName into CqImage and sets CqLength and CqFormat. False,
  // after telling the operator why, when the file cannot be read or played; no image is
  // then held. Never while a CQ plays: the device reads the image.
  bool LoadCqFile();
  void ReleaseImage();
  // The time the recording takes to play.
  std::chrono::milliseconds PlayingTime() const;
  // False when the device's thread had to be given up.
  bool RunStopSequence();
  std::string DeviceName() const;
  void ReportDeviceFailure(std::string_view what);
  void Tell(std::string_view text);
  void SetPlaying(bool playing);
  void CheckPlayingPace();

  SerialPort& port_;
  SoundOutput& sound_;
  FileSystem& files_;
  StatusView& notices_;
  EventLoop& loop_;
  std::unique_ptr<Timer> deadline_;
  const Settings& settings_;
  std::function<void()> keying_changed_;

  // The whole file. Shared with the device's thread, which reads it while playing and may
  // outlive the CQ when it is stuck.
  std::shared_ptr<const std::vector<std::uint8_t>> CqImage;
  std::int32_t CqLength = 0;
  SoundFormat CqFormat{};
  std::span<const std::uint8_t> CqSamples;  // the "data" chunk's samples, inside CqImage
  bool playing_ = false;
  const Clock* clock_ = nullptr;
  std::function<void(std::string_view)> notice_;
  UtcNow started_{};            // when the device took the recording
  bool unkey_owed_ = false;     // a CQ was cut off by the loss of the link
  std::uint64_t playback_ = 0;  // number of the current (or last) playback
  // Posted notices check it, so none reaches a destroyed player.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvalin
