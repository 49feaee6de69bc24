#include "moon/split_resync.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

// The K3 reports and sets a VFO as its two letters, then eleven digits of hertz.
constexpr std::string_view kVfoA = "FA";
constexpr std::string_view kVfoB = "FB";
constexpr std::size_t kFrequencyDigits = 11;
constexpr std::int64_t kMaxFrequency = 99'999'999'999;

// Split commands have always been built in 100 characters with the terminator; a mode
// command that does not fit after the prefix and the frequency is left off rather than cut.
constexpr std::size_t kCommandBuffer = 100;
constexpr std::size_t kSplitWithoutMode = k3::kSplitPrefix.size() + 2 + kFrequencyDigits + 1;
constexpr std::size_t kMaxModeCommand = kCommandBuffer - 1 - kSplitWithoutMode;

// The frequency of a report that is exactly two letters and eleven digits. Anything else
// is noise or a cut-off reply, and no frequency is guessed from it.
std::optional<std::int64_t> ReportedFrequency(std::string_view response) {
  if (response.size() != 2 + kFrequencyDigits)
    return std::nullopt;
  std::int64_t hz = 0;
  for (const char c : response.substr(2)) {
    if (c < '0' || c > '9')
      return std::nullopt;
    hz = hz * 10 + (c - '0');
  }
  return hz;
}

// The shift cut toward zero to whole hertz (-0.9 gives 0), when it is a 32-bit number.
std::optional<std::int64_t> WholeHertz(double doppler) {
  const double whole = std::trunc(doppler);
  // Written so that NaN fails as well.
  if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
        whole <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(whole);
}

// "FA"/"FB", eleven digits with leading zeros, ";". Below 10 GHz the first digit is the
// K3's leading 0. Nothing for a frequency the eleven digits cannot carry.
std::optional<std::string> VfoCommand(std::string_view vfo, std::int64_t hz) {
  if (hz < 0 || hz > kMaxFrequency)
    return std::nullopt;
  std::string digits(kFrequencyDigits, '0');
  for (auto digit = digits.rbegin(); hz > 0; ++digit, hz /= 10) {
    *digit = static_cast<char>('0' + hz % 10);
  }
  return std::string(vfo) + digits + ";";
}

}  // namespace

SplitResync::SplitResync(DopplerState& doppler, const LinkState& link, SerialPort& port)
    : doppler_(doppler), link_(link), port_(port) {}

void SplitResync::OnSplitTx() {
  split_direction_ = SplitSide::SplitTx;
  SendCat(port_, k3::kModeAndVfoAQuery);
  // Doppler Sync counts its later steps from the shift at this press; steps still owed
  // from before it would move the receive frequency off the echo of the new split.
  doppler_.AppliedDoppler = doppler_.CurrentDoppler;
  doppler_.DopplerOwed = 0;
}

void SplitResync::OnSplitRx() {
  split_direction_ = SplitSide::SplitRx;
  SendCat(port_, k3::kModeAndVfoAQuery);
}

void SplitResync::OnReset() {
  SendCat(port_, k3::kSplitReset);
}

void SplitResync::OnResyncRx() {
  SendCat(port_, k3::kVfoBQuery);
}

void SplitResync::OnFrequencyA(std::string_view response) {
  if (split_direction_ == SplitSide::None)
    return;
  const auto f = ReportedFrequency(response);
  const auto w = WholeHertz(doppler_.CurrentDoppler);
  if (!f || !w)
    return;
  // Split TX moves VFO B to f - w, so that the station's own echo returns on f; Split RX
  // moves VFO A to f + w, the echo of the transmit frequency.
  const auto vfo = split_direction_ == SplitSide::SplitTx ? VfoCommand(kVfoB, *f - *w)
                                                          : VfoCommand(kVfoA, *f + *w);
  if (!vfo)
    return;
  std::string command = std::string(k3::kSplitPrefix) + *vfo;
  // The mode command gives VFO B the mode reported just before this report.
  if (link_.LastModeCommand.size() <= kMaxModeCommand)
    command += link_.LastModeCommand;
  SendCat(port_, command);
}

void SplitResync::OnFrequencyB(std::string_view response) {
  const auto f = ReportedFrequency(response);
  const auto w = WholeHertz(doppler_.CurrentDoppler);
  if (!f || !w)
    return;
  if (const auto vfo = VfoCommand(kVfoA, *f + *w))
    SendCat(port_, *vfo);
}

}  // namespace orvalin
