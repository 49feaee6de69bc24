#include "platform/win32/sound_output_winmm.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <atomic>
#include <mutex>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

struct Playback {
  HWAVEOUT device = nullptr;
  HANDLE device_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> finished{true};
  std::mutex given_up_mutex;  // a given-up thread never calls its done
  bool given_up = false;
  std::uint32_t bytes_per_second = 1;

  Playback() = default;
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;
  ~Playback() {
    if (device != nullptr)
      waveOutClose(device);
    CloseHandle(device_event);
    CloseHandle(stop);
  }
};

namespace {

std::string WaveOutErrorText(MMRESULT code) {
  wchar_t text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextW(code, text, MAXERRORLENGTH) == MMSYSERR_NOERROR)
    return Narrow(text);
  return "waveOut error " + std::to_string(code);
}

// Plays one buffer to its end, a stop, a failure or a stall; true when it played whole.
bool PlayBuffer(Playback& playback, std::span<const std::uint8_t> samples) {
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(samples.data()));
  header.dwBufferLength = static_cast<DWORD>(samples.size());
  if (waveOutPrepareHeader(playback.device, &header, sizeof header) != MMSYSERR_NOERROR)
    return false;
  bool ok = waveOutWrite(playback.device, &header, sizeof header) == MMSYSERR_NOERROR;
  const auto length =
      std::chrono::milliseconds(std::uint64_t{samples.size()} * 1000 / playback.bytes_per_second);
  const auto give_up = std::chrono::steady_clock::now() + length + SoundOutputWinmm::kStallMargin;
  while (ok && (header.dwFlags & WHDR_DONE) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ok = false;
      break;
    }
    const HANDLE waits[] = {playback.device_event, playback.stop};
    if (WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(left.count())) ==
        WAIT_OBJECT_0 + 1)
      ok = false;
  }
  if ((header.dwFlags & WHDR_DONE) == 0)
    waveOutReset(playback.device);  // returns the buffer, marked done
  waveOutUnprepareHeader(playback.device, &header, sizeof header);
  return ok;
}

}  // namespace

std::vector<SoundDevice> SoundOutputWinmm::Devices() {
  std::vector<SoundDevice> devices;
  const UINT count = waveOutGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    WAVEOUTCAPSW caps{};
    SoundDevice device;
    if (waveOutGetDevCapsW(i, &caps, sizeof caps) == MMSYSERR_NOERROR)
      device.name = Narrow(caps.szPname);
    devices.push_back(device);
  }
  return devices;
}

bool SoundOutputWinmm::Open(int number, const SoundFormat& format) {
  if (!Close())
    return false;
  if (number < 0 || static_cast<UINT>(number) >= waveOutGetNumDevs()) {
    last_error_ = "no sound device " + std::to_string(number);
    return false;
  }
  WAVEFORMATEX wave{};
  wave.wFormatTag = format.format_tag;
  wave.nChannels = format.channels;
  wave.nSamplesPerSec = format.samples_per_second;
  wave.nAvgBytesPerSec = format.average_bytes_per_second;
  wave.nBlockAlign = format.block_align;
  wave.wBitsPerSample = format.bits_per_sample;
  auto playback = std::make_shared<Playback>();
  playback->bytes_per_second =
      format.average_bytes_per_second > 0 ? format.average_bytes_per_second : 1;
  const MMRESULT result =
      waveOutOpen(&playback->device, static_cast<UINT>(number), &wave,
                  reinterpret_cast<DWORD_PTR>(playback->device_event), 0, CALLBACK_EVENT);
  if (result != MMSYSERR_NOERROR) {
    playback->device = nullptr;
    last_error_ = WaveOutErrorText(result);
    return false;
  }
  playback_ = std::move(playback);
  last_error_.clear();
  return true;
}

bool SoundOutputWinmm::Play(std::span<const std::uint8_t> samples,
                            std::shared_ptr<const void> owner, std::function<void(bool ok)> done) {
  if (!playback_ || !playback_->finished) {
    last_error_ = playback_ ? "already playing" : "no device open";
    return false;
  }
  if (thread_.joinable())
    thread_.join();
  ResetEvent(playback_->stop);
  playback_->finished = false;
  thread_ = std::thread(
      [playback = playback_, samples, owner = std::move(owner), done = std::move(done)]() mutable {
        const bool ok = PlayBuffer(*playback, samples);
        const std::lock_guard lock(playback->given_up_mutex);
        playback->finished = true;
        if (!playback->given_up)
          done(ok);
      });
  return true;
}

void SoundOutputWinmm::Stop() {
  if (playback_)
    SetEvent(playback_->stop);
}

bool SoundOutputWinmm::Close() {
  if (!playback_)
    return true;
  Stop();
  const auto deadline = std::chrono::steady_clock::now() + kLetGoLimit;
  while (!playback_->finished && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  bool came_back;
  {
    const std::lock_guard lock(playback_->given_up_mutex);
    came_back = playback_->finished;
    playback_->given_up = !came_back;
  }
  if (thread_.joinable()) {
    if (came_back)
      thread_.join();
    else
      thread_.detach();  // it keeps the device and the samples' owner until it returns
  }
  if (!came_back)
    last_error_ = "the sound device did not stop in time; it was given up";
  playback_.reset();
  return came_back;
}

}  // namespace orvalin::win32
