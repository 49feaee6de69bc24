// Arbitrary VFO reports, shifts and mode commands: never a crash, and anything written
// after the press's query is the operation's command and read-back, with at most the
// 1-Hz steps the ignored digit can call for, and for a split the read-back of its state
// once the VFO is confirmed, well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fakes/fake_serial_port.h"
#include "fakes/fake_ui_time.h"
#include "tracking/split_resync.h"

namespace {

constexpr std::string_view kSplitPrefix = "SWT13;SWH13;FT1;";

bool IsVfoCommand(std::string_view text) {
  if (text.size() < 14 || text[0] != 'F' || (text[1] != 'A' && text[1] != 'B'))
    return false;
  for (const char c : text.substr(2, 11)) {
    if (c < '0' || c > '9')
      return false;
  }
  return text[13] == ';';
}

// Takes `word` off the front of `text`, when it is there.
bool Take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word))
    return false;
  text.remove_prefix(word.size());
  return true;
}

bool TakeReadBack(std::string_view& text) {
  return Take(text, "FA;") || Take(text, "FB;");
}

// What may end the writes: nothing, or for Split TX and RX the split's read-back.
bool EndsWell(std::string_view text, bool reads_split) {
  return text.empty() || (reads_split && text == "FT;");
}

// [prefix] set [mode] read-back [1..9 steps of one kind, read-back] [split read-back]
bool IsOperationAfterQuery(std::string_view text, const std::string& mode, bool reads_split) {
  if (text.empty())
    return true;
  const bool split = Take(text, kSplitPrefix);
  if (!IsVfoCommand(text))
    return false;
  text.remove_prefix(14);
  // The mode command goes along exactly when the whole still fits 100 characters.
  if (split && kSplitPrefix.size() + 14 + mode.size() < 100 && !Take(text, mode))
    return false;
  if (!TakeReadBack(text))
    return false;
  if (EndsWell(text, reads_split))
    return true;
  for (const std::string_view step : {"UP0;", "DN0;", "UPB0;", "DNB0;"}) {
    int steps = 0;
    while (Take(text, step))
      ++steps;
    if (steps > 0)
      return steps <= 9 && TakeReadBack(text) && EndsWell(text, reads_split);
  }
  return false;
}

}  // namespace

// Input: one byte choosing the press, eight bytes of the shift (any double, NaN
// included), one byte giving the mode command's length, the mode command, the report,
// which is then also taken as the read-back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10)
    return 0;
  orvalin::testing::FakeUiTime time;
  orvalin::DopplerState doppler;
  std::memcpy(&doppler.CurrentDoppler, data + 1, sizeof doppler.CurrentDoppler);
  orvalin::LinkState link;
  const std::size_t mode_length = std::min<std::size_t>(data[9], size - 10);
  const std::string mode(reinterpret_cast<const char*>(data + 10), mode_length);
  const std::string report(reinterpret_cast<const char*>(data + 10 + mode_length),
                           size - 10 - mode_length);

  orvalin::testing::FakeSerialPort port;
  port.Open("fuzz", 38400);
  orvalin::CatTrace trace(time.clock);
  orvalin::CatPacer pacer(port, time.loop, link);
  orvalin::SplitResync split(doppler, link, pacer, time.loop, time.clock, trace);
  const int press = data[0] % 3;
  switch (press) {
    case 0:
      split.OnSplitTx();
      break;
    case 1:
      split.OnSplitRx();
      break;
    default:
      split.OnResyncRx();
      break;
  }
  const std::string query = port.Written();
  // As the dispatcher hands them on: the mode report has set LastModeCommand.
  link.LastModeCommand = mode;
  split.OnMode("MD", time.Now());
  split.OnFrequencyA(report, time.Now());
  split.OnFrequencyB(report, time.Now());
  time.Pass(std::chrono::milliseconds(900));  // past every gap
  split.OnFrequencyA(report, time.Now());
  split.OnFrequencyB(report, time.Now());
  time.Pass(
      std::chrono::seconds(20));  // past every gap a fuzzed mode command brings, and the window

  const std::string written = port.Written();
  if (!written.starts_with(query) ||
      !IsOperationAfterQuery(std::string_view(written).substr(query.size()), mode, press != 2) ||
      split.Busy() || doppler.StepsHeld) {
    std::abort();
  }
  return 0;
}
