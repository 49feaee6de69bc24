#include "audio/cq_player.h"

#include <algorithm>
#include <cstdio>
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

CqPlayer::CqPlayer(SerialPort& port, SoundOutput& sound, FileSystem& files, StatusView& notices,
                   EventLoop& loop, const Settings& settings, std::function<void()> keying_changed)
    : port_(port),
      sound_(sound),
      files_(files),
      notices_(notices),
      loop_(loop),
      deadline_(loop.CreateTimer([this] { OnDeadline(); })),
      settings_(settings),
      keying_changed_(std::move(keying_changed)) {}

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
    Tell(WithName(FileErrorText(error), name));
    return false;
  }
  const WavReadResult wav = ReadWav(*image);
  if (wav.problem != WavProblem::kNone) {
    Tell(name + " cannot be played: " + std::string(Describe(wav.problem)) + ".");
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
  notices_.SetStatus(kCqStatusPart, "");
  SetPlaying(true);
  const std::uint64_t playback = ++playback_;
  std::weak_ptr<const bool> alive = alive_;
  // Called on the sound thread: only hand the notice over.
  auto done = [this, &loop = loop_, alive, playback](bool ok) {
    loop.Post([this, alive, playback, ok] {
      if (alive.lock())
        OnWomDone(playback, ok);
    });
  };
  if (clock_ != nullptr)
    started_ = clock_->NowUtc();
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
  if (!ok) {
    ReportDeviceFailure("failed while playing");
    return;
  }
  CheckPlayingPace();
}

void CqPlayer::OnTooFastDevice(const Clock& clock, std::function<void(std::string_view)> notice) {
  clock_ = &clock;
  notice_ = std::move(notice);
}

// The wall clock serves: a step of the clock during the few seconds of a CQ is rare, and
// would cost no more than one notice too many or too few.
void CqPlayer::CheckPlayingPace() {
  if (clock_ == nullptr || !notice_)
    return;
  const UtcNow now = clock_->NowUtc();
  const std::int64_t took_ms =
      (now.seconds - started_.seconds) * 1000 + (now.milliseconds - started_.milliseconds);
  const std::int64_t length_ms = PlayingTime().count();
  if (took_ms * 2 >= length_ms) {
    notice_("");
    return;
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "CQ SSB: %s took the %.1f s recording in %.1f s: is it a sound card?",
                DeviceName().c_str(), static_cast<double>(length_ms) / 1000.0,
                static_cast<double>(std::max<std::int64_t>(took_ms, 0)) / 1000.0);
  notice_(text);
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
  Tell(text + ".");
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
  Tell(
      "CQ SSB cut off by the link's loss: the K3 may still transmit; RX; goes out when the "
      "link returns");
  if (keying_changed_)
    keying_changed_();
}

void CqPlayer::OnLinkBack() {
  if (!std::exchange(unkey_owed_, false))
    return;
  SendCat(port_, k3::kReceive);
  Tell("The link returned after a CQ SSB was cut off: RX; sent");
  if (keying_changed_)
    keying_changed_();
}

bool CqPlayer::RunStopSequence() {
  // Unkey first: the operator must not transmit a cut-off CQ any longer than needed.
  SendCat(port_, k3::kCqStop);
  port_.SetDyingGasp({});
  deadline_->Stop();
  sound_.Stop();
  const bool let_go = sound_.Close();
  SetPlaying(false);
  return let_go;
}

void CqPlayer::SetPlaying(bool playing) {
  if (std::exchange(playing_, playing) != playing && keying_changed_)
    keying_changed_();
}

void CqPlayer::Tell(std::string_view text) {
  notices_.SetStatus(kCqStatusPart, text);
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
  Tell(DeviceName() + " " + std::string(what) + " " + settings_.FileName + ": " +
       sound_.LastError());
}

}  // namespace orvalin
