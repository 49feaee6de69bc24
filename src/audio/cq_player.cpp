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
      deadline_(loop.CreateTimer([this] { OnDeadline(); })),
      settings_(settings) {}

CqPlayer::~CqPlayer() {
  Shutdown();
}

void CqPlayer::ReleaseImage() {
  CqSamples = {};
  CqImage.reset();
  CqLength = 0;
}

bool CqPlayer::LoadCqFile() {
  ReleaseImage();
  const std::string& name = settings_.FileName;
  auto image = std::make_shared<std::vector<std::uint8_t>>();
  const FileError error = files_.ReadAll(name, *image);
  if (error != FileError::kNone) {
    messages_.ShowError(WithName(FileErrorText(error), name));
    return false;
  }
  const WavReadResult wav = ReadWav(*image);
  if (wav.problem != WavProblem::kNone) {
    messages_.ShowError(name + " cannot be played: " + std::string(Describe(wav.problem)) + ".");
    return false;
  }
  // The file system caps a whole read far below 2 GiB.
  CqLength = static_cast<std::int32_t>(image->size());
  CqFormat = wav.sound.format;
  CqSamples =
      std::span<const std::uint8_t>(*image).subspan(wav.sound.data_offset, wav.sound.data_size);
  CqImage = std::move(image);
  return true;
}

std::chrono::milliseconds CqPlayer::PlayingTime() const {
  // The reader checked both: whole frames, and a rate of at least 1000 per second.
  const std::uint64_t frames = CqSamples.size() / CqFormat.block_align;
  const std::uint64_t rate = CqFormat.samples_per_second;
  return std::chrono::milliseconds((frames * 1000 + rate - 1) / rate);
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
  port_.SetDyingGasp(k3::kReceive);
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
  if (!sound_.Play(CqSamples, CqImage, std::move(done))) {
    RunStopSequence();
    ReportDeviceFailure("failed while playing");
    return;
  }
  // On this thread's timer, so that a device thread stuck in a write cannot hold it off.
  deadline_->Start(PlayingTime() + kCqDeadlineMargin);
}

void CqPlayer::OnStop() {
  if (!playing_) {
    SendCat(port_, k3::kStopSwitch);
    return;
  }
  if (!RunStopSequence())
    ReportDeviceFailure("stopped responding while playing");
}

void CqPlayer::OnWomDone(std::uint64_t playback, bool ok) {
  if (!playing_ || playback != playback_)
    return;
  RunStopSequence();
  if (!ok)
    ReportDeviceFailure("failed while playing");
}

void CqPlayer::OnDeadline() {
  deadline_->Stop();
  if (!playing_)
    return;
  const auto allowed = PlayingTime() + kCqDeadlineMargin;
  const bool let_go = RunStopSequence();
  std::string text = DeviceName() + " did not finish playing " + settings_.FileName + " within " +
                     std::to_string(allowed.count() / 1000) + "." +
                     std::to_string(allowed.count() % 1000 / 100) +
                     " s: the transmitter was returned to receive";
  if (!let_go)
    text += "; " + sound_.LastError();
  messages_.ShowError(text + ".");
}

void CqPlayer::Shutdown() {
  if (playing_)
    (void)RunStopSequence();  // the window is going: nobody to tell of a stuck device
}

void CqPlayer::OnLinkLost() {
  if (!playing_)
    return;
  (void)RunStopSequence();
  unkey_owed_ = true;
  messages_.ShowError(
      "The link to the K3 was lost while the CQ had the transmitter keyed. The CQ was stopped, "
      "but the K3 may not have heard: make sure it is back on receive. Orvalin sends it RX; "
      "as soon as the link returns.");
}

void CqPlayer::OnLinkBack() {
  if (std::exchange(unkey_owed_, false))
    SendCat(port_, k3::kReceive);
}

bool CqPlayer::RunStopSequence() {
  // Unkey first: the operator must not transmit a cut-off CQ any longer than needed.
  SendCat(port_, k3::kCqStop);
  port_.SetDyingGasp({});
  deadline_->Stop();
  sound_.Stop();
  const bool let_go = sound_.Close();
  playing_ = false;
  return let_go;
}

std::string CqPlayer::DeviceName() const {
  const int number = settings_.AudioDevice;
  std::string device = "Sound output device " + std::to_string(number);
  const auto devices = sound_.Devices();
  if (number >= 0 && static_cast<std::size_t>(number) < devices.size() &&
      !devices[static_cast<std::size_t>(number)].name.empty()) {
    const SoundDevice& known = devices[static_cast<std::size_t>(number)];
    device += " (" + known.name + (known.description.empty() ? "" : ", " + known.description) + ")";
  }
  return device;
}

void CqPlayer::ReportDeviceFailure(std::string_view what) {
  messages_.ShowError(DeviceName() + " " + std::string(what) + " " + settings_.FileName + ": " +
                      sound_.LastError());
}

}  // namespace orvalin
