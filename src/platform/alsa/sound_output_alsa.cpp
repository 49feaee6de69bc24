#include "platform/alsa/sound_output_alsa.h"

#include "platform/alsa/alsa_error_text.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace orvalin::alsa {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A tenth of a second of buffer: enough against gaps, short enough that Stop is heard at once.
constexpr unsigned kLatencyMicroseconds = 100000;
// The writer looks at the stop flag at least this often, even if no wake-up arrives.
constexpr int kPollSliceMilliseconds = 50;

// ALSA's own plugin PCMs that name no card: listed by the hints, but no place to send a CQ
// to while a card is there. The rate converters come in variants ("samplerate_best");
// "speex" covers the Speex DSP plugin and the "speexrate" converters. Sound servers (pulse,
// pipewire, jack) are outputs and stay.
constexpr std::string_view kPluginPrefixes[] = {"null",  "lavrate",  "samplerate", "speex", "oss",
                                                "upmix", "vdownmix", "usbstream",  "a52"};

bool IsPlugin(std::string_view name) {
  if (name.find("CARD=") != std::string_view::npos)
    return false;
  return std::ranges::any_of(kPluginPrefixes,
                             [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// A hint's text, freed; empty when it has none.
std::string Hint(void* hint, const char* id) {
  char* value = snd_device_name_get_hint(hint, id);
  std::string text = value != nullptr ? value : "";
  std::free(value);
  return text;
}

// The description's lines ("HDA Intel PCH, ALC892 Analog" / "Front output / input") on
// one line.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      line += "; ";
    } else {
      line += c;
    }
  }
  return line;
}

// "default", then every playback PCM of the hints, in their order. An entry whose name
// cannot be read is kept (empty) so that the devices after it keep their numbers.
std::vector<SoundDevice> PlaybackPcms() {
  std::vector<SoundDevice> devices{SoundDevice{"default", "the system's default output", false}};
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0)
    return devices;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    const std::string io = Hint(*hint, "IOID");
    if (!io.empty() && io != "Output")
      continue;
    std::string name = Hint(*hint, "NAME");
    std::string description = OneLine(Hint(*hint, "DESC"));
    if (name == "default") {
      if (!description.empty())
        devices.front().description = std::move(description);
      continue;
    }
    const bool plugin = IsPlugin(name);
    devices.push_back(SoundDevice{std::move(name), std::move(description), plugin});
  }
  snd_device_name_free_hint(hints);
  return devices;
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

struct SoundOutputAlsa::ErrorText {
  void Set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  std::string Get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// Closed by whoever lets go of it last: the output, or a writer it gave up.
struct SoundOutputAlsa::Device {
  Device(snd_pcm_t* pcm_in, std::size_t frame_bytes_in, std::size_t period_frames_in,
         std::chrono::microseconds buffer_time_in, std::shared_ptr<ErrorText> errors_in,
         std::shared_ptr<std::atomic<int>> stuck_writers_in)
      : pcm(pcm_in),
        frame_bytes(frame_bytes_in),
        period_frames(period_frames_in),
        buffer_time(buffer_time_in),
        wake_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        errors(std::move(errors_in)),
        stuck_writers(std::move(stuck_writers_in)) {}
  ~Device() {
    snd_pcm_close(pcm);
    if (wake_fd >= 0)
      ::close(wake_fd);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Waits up to `limit` for the writer to finish. When it does not, it is given up: from
  // then on it calls no `done` and counts itself out of `stuck_writers` when it returns.
  bool WaitOrGiveUp(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, limit, [&] { return !writing; }))
      return true;
    given_up = true;
    ++*stuck_writers;
    return false;
  }

  snd_pcm_t* const pcm;
  const std::size_t frame_bytes;
  const std::size_t period_frames;
  const std::chrono::microseconds buffer_time;
  const int wake_fd;  // eventfd: Stop() rouses a writer waiting on the device
  const std::shared_ptr<ErrorText> errors;
  const std::shared_ptr<std::atomic<int>> stuck_writers;
  std::atomic<bool> stop{false};

  std::mutex mutex;  // guards the two flags below
  std::condition_variable finished;
  bool writing = false;   // a writer thread is running
  bool given_up = false;  // Close() stopped waiting for it
};

class SoundOutputAlsa::Writer {
 public:
  Writer(std::shared_ptr<Device> device, std::span<const std::uint8_t> samples,
         std::shared_ptr<const void> owner, std::function<void(bool)> done)
      : device_(std::move(device)),
        samples_(samples),
        owner_(std::move(owner)),
        done_(std::move(done)) {}

  void Run() {
    const bool ok = WriteAll() && Drain();
    if (device_->stop || !ok)
      snd_pcm_drop(device_->pcm);
    std::lock_guard lock(device_->mutex);
    device_->writing = false;
    if (device_->given_up) {
      // Nobody waits for this playback any more: its notice would reach a finished CQ.
      --*device_->stuck_writers;
    } else {
      if (!ok)
        device_->errors->Set(error_);
      done_(ok);
    }
    device_->finished.notify_all();
  }

 private:
  bool Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }

  bool WriteAll() {
    Device& d = *device_;
    const std::size_t total = samples_.size() / d.frame_bytes;
    std::size_t sent = 0;
    auto last_progress = SteadyClock::now();
    while (sent < total && !d.stop) {
      const auto count = std::min(d.period_frames, total - sent);
      const snd_pcm_sframes_t n =
          snd_pcm_writei(d.pcm, samples_.data() + sent * d.frame_bytes, count);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        last_progress = SteadyClock::now();
        continue;
      }
      if (n < 0 && n != -EAGAIN) {
        // An underrun or a suspend is recovered from; anything else ends the playback.
        const int err = snd_pcm_recover(d.pcm, static_cast<int>(n), 1);
        if (err < 0)
          return Fail(PlayFailureText(err));
      }
      if (SteadyClock::now() - last_progress > kStallLimit)
        return Fail("the device stopped taking sound");
      WaitForDevice();
    }
    return true;
  }

  bool Drain() {
    Device& d = *device_;
    if (d.stop)
      return true;
    int err = snd_pcm_drain(d.pcm);
    const auto deadline = SteadyClock::now() + d.buffer_time + kStallLimit;
    // Non-blocking: the drain goes on in the device while this waits, watching for Stop.
    while (err == -EAGAIN) {
      if (d.stop)
        return true;
      if (SteadyClock::now() > deadline)
        return Fail("the device did not finish playing");
      WaitForDevice();
      if (snd_pcm_state(d.pcm) != SND_PCM_STATE_DRAINING)
        err = 0;
    }
    if (err < 0)
      return Fail(PlayFailureText(err));
    return true;
  }

  void WaitForDevice() {
    Device& d = *device_;
    pollfd fds[16];
    fds[0] = pollfd{d.wake_fd, POLLIN, 0};
    int count = snd_pcm_poll_descriptors(d.pcm, fds + 1, std::size(fds) - 1);
    if (count < 0)
      count = 0;
    if (::poll(fds, static_cast<nfds_t>(count) + 1, kPollSliceMilliseconds) > 0 && count > 0) {
      // Plugins need their descriptors' events handed back before the next write.
      unsigned short revents = 0;
      snd_pcm_poll_descriptors_revents(d.pcm, fds + 1, static_cast<unsigned>(count), &revents);
    }
  }

  const std::shared_ptr<Device> device_;
  const std::span<const std::uint8_t> samples_;
  const std::shared_ptr<const void> owner_;  // keeps samples_ valid
  const std::function<void(bool)> done_;
  std::string error_;
};

SoundOutputAlsa::SoundOutputAlsa()
    : errors_(std::make_shared<ErrorText>()),
      stuck_writers_(std::make_shared<std::atomic<int>>(0)) {}

SoundOutputAlsa::~SoundOutputAlsa() {
  Close();
}

std::vector<SoundDevice> SoundOutputAlsa::Devices() {
  return PlaybackPcms();
}

void SoundOutputAlsa::ReloadConfiguration() {
  // Writers given up in stuck devices still hold PCMs of the old configuration.
  if (device_ == nullptr && stuck_writers_->load() == 0)
    snd_config_update_free_global();
}

bool SoundOutputAlsa::Open(int number, const SoundFormat& format) {
  Close();
  if (const int stuck = stuck_writers_->load(); stuck >= kMaxStuckWriters) {
    return Fail(std::to_string(stuck) +
                " earlier playbacks are still stuck in devices that stopped taking sound; "
                "restart the program to free them");
  }
  const auto devices = PlaybackPcms();
  if (number < 0 || static_cast<std::size_t>(number) >= devices.size()) {
    return Fail("there is no sound output device " + std::to_string(number));
  }
  const std::string& name = devices[static_cast<std::size_t>(number)].name;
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
    return Fail(OpenFailureText(err));
  // Resampling allowed: a device that cannot take the file's rate still plays it.
  err = snd_pcm_set_params(pcm, *sample_format, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.samples_per_second, 1, kLatencyMicroseconds);
  snd_pcm_uframes_t buffer_frames = 0;
  snd_pcm_uframes_t period_frames = 0;
  if (err >= 0)
    err = snd_pcm_get_params(pcm, &buffer_frames, &period_frames);
  if (err < 0) {
    snd_pcm_close(pcm);
    return Fail(FormatRefusedText(format, err));
  }
  device_ = std::make_shared<Device>(
      pcm, static_cast<std::size_t>(format.channels) * (format.bits_per_sample / 8),
      std::max<std::size_t>(period_frames, 1),
      std::chrono::microseconds(static_cast<std::int64_t>(buffer_frames) * 1000000 /
                                format.samples_per_second),
      errors_, stuck_writers_);
  if (device_->wake_fd < 0) {
    device_.reset();
    return Fail("no wake-up descriptor for the writer");
  }
  return true;
}

bool SoundOutputAlsa::Play(std::span<const std::uint8_t> samples, std::shared_ptr<const void> owner,
                           std::function<void(bool ok)> done) {
  if (!device_)
    return Fail("the device is not open");
  {
    std::lock_guard lock(device_->mutex);
    if (device_->writing)
      return Fail("the device is already playing");
    device_->writing = true;
  }
  if (writer_.joinable())
    writer_.join();  // the last playback's thread, past its `done`
  device_->stop = false;
  std::uint64_t pending = 0;
  (void)!::read(device_->wake_fd, &pending, sizeof pending);
  try {
    writer_ = std::thread([writer = Writer(device_, samples, std::move(owner),
                                           std::move(done))]() mutable { writer.Run(); });
  } catch (const std::system_error& e) {
    std::lock_guard lock(device_->mutex);
    device_->writing = false;
    return Fail(e.what());
  }
  return true;
}

void SoundOutputAlsa::Stop() {
  if (!device_)
    return;
  device_->stop = true;
  const std::uint64_t one = 1;
  (void)!::write(device_->wake_fd, &one, sizeof one);
}

bool SoundOutputAlsa::Close() {
  if (!device_)
    return true;
  Stop();
  bool let_go = true;
  if (writer_.joinable()) {
    if (device_->WaitOrGiveUp(kLetGoLimit)) {
      writer_.join();
    } else {
      writer_.detach();
      let_go = false;
      const std::string reason = "the device did not stop within " +
                                 std::to_string(kLetGoLimit.count()) +
                                 " ms; it was abandoned, still stuck in a write";
      std::fprintf(stderr, "orvalin: sound output: %s\n", reason.c_str());
      Fail(reason);
    }
  }
  device_.reset();
  return let_go;
}

std::string SoundOutputAlsa::LastError() const {
  return errors_->Get();
}

bool SoundOutputAlsa::Fail(std::string reason) {
  errors_->Set(std::move(reason));
  return false;
}

}  // namespace orvalin::alsa
