// Arbitrary VFO reports, shifts and mode commands: never a crash, and anything written
// after the press is a well-formed split or resync command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fakes/fake_serial_port.h"
#include "moon/split_resync.h"

namespace {

bool IsVfoCommand(std::string_view text) {
  if (text.size() < 14 || text[0] != 'F' || (text[1] != 'A' && text[1] != 'B'))
    return false;
  for (const char c : text.substr(2, 11)) {
    if (c < '0' || c > '9')
      return false;
  }
  return text[13] == ';';
}

}  // namespace

// Input: one byte choosing the press, eight bytes of the shift (any double, NaN
// included), one byte giving the mode command's length, the mode command, the report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10)
    return 0;
  orvalin::DopplerState doppler;
  std::memcpy(&doppler.CurrentDoppler, data + 1, sizeof doppler.CurrentDoppler);
  orvalin::LinkState link;
  const std::size_t mode_length = std::min<std::size_t>(data[9], size - 10);
  link.LastModeCommand.assign(reinterpret_cast<const char*>(data + 10), mode_length);
  const std::string report(reinterpret_cast<const char*>(data + 10 + mode_length),
                           size - 10 - mode_length);

  orvalin::testing::FakeSerialPort port;
  port.Open("fuzz", 38400);
  orvalin::SplitResync split(doppler, link, port);
  switch (data[0] % 3) {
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
  const std::size_t queries = port.writes.size();
  split.OnFrequencyA(report);
  split.OnFrequencyB(report);

  constexpr std::string_view kSplitPrefix = "SWT13;SWH13;FT1;";
  for (std::size_t i = queries; i < port.writes.size(); ++i) {
    std::string_view text = port.writes[i];
    if (text.starts_with(kSplitPrefix)) {
      text.remove_prefix(kSplitPrefix.size());
      // The mode command goes along exactly when the whole still fits 100 characters.
      const std::string_view mode = text.substr(std::min<std::size_t>(14, text.size()));
      const bool fits = kSplitPrefix.size() + 14 + link.LastModeCommand.size() < 100;
      if (mode != (fits ? std::string_view(link.LastModeCommand) : std::string_view())) {
        std::abort();
      }
    } else if (text.size() != 14) {
      std::abort();
    }
    if (!IsVfoCommand(text))
      std::abort();
  }
  return 0;
}
