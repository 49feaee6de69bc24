#include "platform/alsa/sound_output_alsa.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

namespace orvalin {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A tenth of a second of buffer: enough against gaps, short enough that Stop is heard at once.
constexpr unsigned kLatencyMicroseconds = 100000;
// The writer looks at the stop flag at least this often, even if no wake-up arrives.
constexpr int kPollSliceMilliseconds = 50;

// "default", then every playback PCM of the hints. An entry whose name cannot be read is
// kept (empty) so that the devices after it keep their numbers.
std::vector<std::string> PlaybackPcmNames() {
  std::vector<std::string> names{"default"};
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0)
    return names;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    char* io = snd_device_name_get_hint(*hint, "IOID");
    const bool playback = io == nullptr || std::strcmp(io, "Output") == 0;
    std::free(io);
    if (!playback)
      continue;
    char* name = snd_device_name_get_hint(*hint, "NAME");
    std::string text = name != nullptr ? name : "";
    std::free(name);
    if (text != "default")
      names.push_back(std::move(text));
  }
  snd_device_name_free_hint(hints);
  return names;
}

// WAV samples are unsigned at 8 bits and signed little-endian above; 24 bits come packed.
std::optional<snd_pcm_format_t> SampleFormatFor(const SoundFormat& format) {
  switch (format.bits_per_sample) {
    case 8:
      return SND_PCM_FORMAT_U8;
    case 16:
      return SND_PCM_FORMAT_S16_LE;
    case 24:
      return SND_PCM_FORMAT_S24_3LE;
    case 32:
      return SND_PCM_FORMAT_S32_LE;
    default:
      return std::nullopt;
  }
}

}  // namespace

AlsaSoundOutput::AlsaSoundOutput() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

AlsaSoundOutput::~AlsaSoundOutput() {
  Close();
  if (wake_fd_ >= 0)
    ::close(wake_fd_);
}

std::vector<SoundDevice> AlsaSoundOutput::Devices() {
  std::vector<SoundDevice> devices;
  for (auto& name : PlaybackPcmNames())
    devices.push_back(SoundDevice{std::move(name)});
  return devices;
}

bool AlsaSoundOutput::Open(int number, const SoundFormat& format) {
  Close();
  const auto names = PlaybackPcmNames();
  if (number < 0 || static_cast<std::size_t>(number) >= names.size()) {
    return Fail("there is no sound output device " + std::to_string(number));
  }
  const std::string& name = names[static_cast<std::size_t>(number)];
  if (name.empty())
    return Fail("the device's name cannot be read");
  const auto sample_format = SampleFormatFor(format);
  if (format.format_tag != 1 || !sample_format || format.channels == 0 ||
      format.samples_per_second == 0) {
    return Fail("only PCM with channels, a rate and 8, 16, 24 or 32 bits can be played");
  }

  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err < 0)
    return Fail(snd_strerror(err));
  // Resampling allowed: a device that cannot take the file's rate still plays it.
  err = snd_pcm_set_params(pcm, *sample_format, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.samples_per_second, 1, kLatencyMicroseconds);
  snd_pcm_uframes_t buffer_frames = 0;
  snd_pcm_uframes_t period_frames = 0;
  if (err >= 0)
    err = snd_pcm_get_params(pcm, &buffer_frames, &period_frames);
  if (err < 0) {
    snd_pcm_close(pcm);
    return Fail(snd_strerror(err));
  }
  pcm_ = pcm;
  frame_bytes_ = static_cast<std::size_t>(format.channels) * (format.bits_per_sample / 8);
  period_frames_ = std::max<std::size_t>(period_frames, 1);
  buffer_time_ = std::chrono::microseconds(static_cast<std::int64_t>(buffer_frames) * 1000000 /
                                           format.samples_per_second);
  return true;
}

bool AlsaSoundOutput::Play(std::span<const std::uint8_t> samples,
                           std::function<void(bool ok)> done) {
  if (pcm_ == nullptr)
    return Fail("the device is not open");
  if (writing_)
    return Fail("the device is already playing");
  if (writer_.joinable())
    writer_.join();
  stop_ = false;
  std::uint64_t pending = 0;
  if (wake_fd_ >= 0)
    (void)!::read(wake_fd_, &pending, sizeof pending);
  writing_ = true;
  try {
    writer_ = std::thread(&AlsaSoundOutput::Write, this, samples, std::move(done));
  } catch (const std::system_error& e) {
    writing_ = false;
    return Fail(e.what());
  }
  return true;
}

void AlsaSoundOutput::Stop() {
  stop_ = true;
  const std::uint64_t one = 1;
  if (wake_fd_ >= 0)
    (void)!::write(wake_fd_, &one, sizeof one);
}

void AlsaSoundOutput::Close() {
  Stop();
  if (writer_.joinable())
    writer_.join();
  if (pcm_ != nullptr)
    snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

std::string AlsaSoundOutput::LastError() const {
  std::lock_guard lock(error_mutex_);
  return last_error_;
}

bool AlsaSoundOutput::Fail(const std::string& reason) {
  std::lock_guard lock(error_mutex_);
  last_error_ = reason;
  return false;
}

void AlsaSoundOutput::Write(std::span<const std::uint8_t> samples,
                            const std::function<void(bool)>& done) {
  const bool ok = WriteAll(samples) && Drain();
  if (stop_ || !ok)
    snd_pcm_drop(pcm_);
  writing_ = false;
  done(ok);
}

bool AlsaSoundOutput::WriteAll(std::span<const std::uint8_t> samples) {
  const std::size_t total = samples.size() / frame_bytes_;
  std::size_t sent = 0;
  auto last_progress = SteadyClock::now();
  while (sent < total && !stop_) {
    const auto count = std::min(period_frames_, total - sent);
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples.data() + sent * frame_bytes_, count);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      last_progress = SteadyClock::now();
      continue;
    }
    if (n < 0 && n != -EAGAIN) {
      // An underrun or a suspend is recovered from; anything else ends the playback.
      const int err = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      if (err < 0)
        return Fail(snd_strerror(err));
    }
    if (SteadyClock::now() - last_progress > kStallLimit) {
      return Fail("the device stopped taking sound");
    }
    WaitForDevice();
  }
  return true;
}

bool AlsaSoundOutput::Drain() {
  if (stop_)
    return true;
  int err = snd_pcm_drain(pcm_);
  const auto deadline = SteadyClock::now() + buffer_time_ + kStallLimit;
  // Non-blocking: the drain goes on in the device while this waits, watching for Stop.
  while (err == -EAGAIN) {
    if (stop_)
      return true;
    if (SteadyClock::now() > deadline)
      return Fail("the device did not finish playing");
    WaitForDevice();
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_DRAINING)
      err = 0;
  }
  if (err < 0)
    return Fail(snd_strerror(err));
  return true;
}

void AlsaSoundOutput::WaitForDevice() {
  pollfd fds[16];
  fds[0] = pollfd{wake_fd_, POLLIN, 0};
  int count = snd_pcm_poll_descriptors(pcm_, fds + 1, std::size(fds) - 1);
  if (count < 0)
    count = 0;
  if (::poll(fds, static_cast<nfds_t>(count) + 1, kPollSliceMilliseconds) > 0 && count > 0) {
    // Plugins need their descriptors' events handed back before the next write.
    unsigned short revents = 0;
    snd_pcm_poll_descriptors_revents(pcm_, fds + 1, static_cast<unsigned>(count), &revents);
  }
}

}  // namespace orvalin
