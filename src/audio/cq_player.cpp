#include "audio/cq_player.h"

#include <string>
#include <utility>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

// The operator's texts for a file that cannot be read; %1 is the file's name.
std::string_view FileErrorText(FileError error) {
  switch (error) {
    case FileError::kNotFound:
      return "%1 was not found.";
    case FileError::kAccessDenied:
      return "Access to %1 was denied.";
    case FileError::kSharingViolation:
      return "Encountered a sharing violation while accessing %1.";
    case FileError::kTooLarge:
      return "%1 is too large for a CQ recording (over 64 MiB).";
    case FileError::kNone:
    case FileError::kOther:
      break;
  }
  return "%1 could not be read.";
}

std::string WithName(std::string_view text, std::string_view name) {
  std::string out;
  const auto at = text.find("%1");
  out.append(text.substr(0, at));
  if (at != std::string_view::npos) {
    out.append(name);
    out.append(text.substr(at + 2));
  }
  return out;
}

}  // namespace

CqPlayer::CqPlayer(SerialPort& port, SoundOutput& sound, FileSystem& files, MessageBox& messages,
                   EventLoop& loop, const Settings& settings)
    : port_(port),
      sound_(sound),
      files_(files),
      messages_(messages),
      loop_(loop),
      settings_(settings) {}

CqPlayer::~CqPlayer() {
  Shutdown();
}

void CqPlayer::ReleaseImage() {
  CqSamples = {};
  CqImage.clear();
  CqImage.shrink_to_fit();
  CqLength = 0;
}

bool CqPlayer::LoadCqFile() {
  ReleaseImage();
  const std::string& name = settings_.FileName;
  const FileError error = files_.ReadAll(name, CqImage);
  if (error != FileError::kNone) {
    ReleaseImage();
    messages_.ShowError(WithName(FileErrorText(error), name));
    return false;
  }
  const WavReadResult wav = ReadWav(CqImage);
  if (wav.problem != WavProblem::kNone) {
    ReleaseImage();
    messages_.ShowError(name + " cannot be played: " + std::string(Describe(wav.problem)) + ".");
    return false;
  }
  // The file system caps a whole read far below 2 GiB.
  CqLength = static_cast<std::int32_t>(CqImage.size());
  CqFormat = wav.sound.format;
  CqSamples =
      std::span<const std::uint8_t>(CqImage).subspan(wav.sound.data_offset, wav.sound.data_size);
  return true;
}

void CqPlayer::OnCqSsb() {
  // The device may be reading the image: a second press must not replace it.
  if (playing_)
    return;
  if (!LoadCqFile())
    return;
  // The device is made ready before the transmitter is keyed, so a device that cannot
  // play leaves the K3 untouched.
  if (!sound_.Open(settings_.AudioDevice, CqFormat)) {
    ReportDeviceFailure("cannot play");
    return;
  }
  SendCat(port_, k3::kMenu53Up);
  SendCat(port_, k3::kKeyTransmitter);
  playing_ = true;
  const std::uint64_t playback = ++playback_;
  std::weak_ptr<const bool> alive = alive_;
  // Called on the sound thread: only hand the notice over.
  auto done = [this, &loop = loop_, alive, playback](bool ok) {
    loop.Post([this, alive, playback, ok] {
      if (alive.lock())
        OnWomDone(playback, ok);
    });
  };
  if (!sound_.Play(CqSamples, std::move(done))) {
    RunStopSequence();
    ReportDeviceFailure("failed while playing");
  }
}

void CqPlayer::OnStop() {
  if (playing_) {
    RunStopSequence();
  } else {
    SendCat(port_, k3::kStopSwitch);
  }
}

void CqPlayer::OnWomDone(std::uint64_t playback, bool ok) {
  if (!playing_ || playback != playback_)
    return;
  RunStopSequence();
  if (!ok)
    ReportDeviceFailure("failed while playing");
}

void CqPlayer::Shutdown() {
  if (playing_)
    RunStopSequence();
}

void CqPlayer::RunStopSequence() {
  // Unkey first: the operator must not transmit a cut-off CQ any longer than needed.
  SendCat(port_, k3::kCqStop);
  sound_.Stop();
  sound_.Close();
  playing_ = false;
}

void CqPlayer::ReportDeviceFailure(std::string_view what) {
  const int number = settings_.AudioDevice;
  std::string device = "Sound output device " + std::to_string(number);
  const auto devices = sound_.Devices();
  if (number >= 0 && static_cast<std::size_t>(number) < devices.size() &&
      !devices[static_cast<std::size_t>(number)].name.empty()) {
    device += " (" + devices[static_cast<std::size_t>(number)].name + ")";
  }
  messages_.ShowError(device + " " + std::string(what) + " " + settings_.FileName + ": " +
                      sound_.LastError());
}

}  // namespace orvalin
