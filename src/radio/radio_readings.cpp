#include "radio/radio_readings.h"

#include "radio/k3_reports.h"

namespace orvalin {
namespace {

// The K3 reports a filter bandwidth in tens of hertz.
constexpr int kHertzPerBandwidthUnit = 10;

// Exactly `digits` decimal digits after `prefix`, and nothing else.
std::optional<int> FixedNumber(std::string_view text, std::string_view prefix, std::size_t digits) {
  if (!text.starts_with(prefix) || text.size() != prefix.size() + digits)
    return std::nullopt;
  int value = 0;
  for (const char c : text.substr(prefix.size())) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A flag report: the prefix and one digit, 0 or 1.
std::optional<bool> Flag(std::string_view text, std::string_view prefix) {
  const auto digit = FixedNumber(text, prefix, 1);
  if (!digit || *digit > 1)
    return std::nullopt;
  return *digit == 1;
}

template <typename T>
void Take(const std::optional<T>& value, UtcNow received, Reading<T>& reading) {
  if (!value)
    return;
  reading.value = *value;
  reading.received = received;
}

std::optional<int> Negated(std::optional<int> value) {
  if (value)
    *value = -*value;
  return value;
}

std::optional<int> Bandwidth(std::string_view text, std::string_view prefix) {
  const auto units = FixedNumber(text, prefix, 4);
  if (!units)
    return std::nullopt;
  return *units * kHertzPerBandwidthUnit;
}

// "PCnnn"; a K3 left in K22 by another program adds the range: "PCnnn1" in watts,
// "PCnnn0" in tenths of a watt (the low range of a transverter's drive).
std::optional<int> PowerWatts(std::string_view text) {
  if (const auto watts = FixedNumber(text, "PC", 3))
    return watts;
  const auto extended = FixedNumber(text, "PC", 4);
  if (!extended || *extended % 10 > 1)
    return std::nullopt;
  constexpr int kTenthsPerWatt = 10;
  return *extended % 10 == 1 ? *extended / 10
                             : (*extended / 10 + kTenthsPerWatt / 2) / kTenthsPerWatt;
}

}  // namespace

void TakeReport(std::string_view response, UtcNow received, RadioReadings& readings) {
  if (response.starts_with("FA"))
    Take(VfoFrequency(response), received, readings.vfo_a_hz);
  else if (response.starts_with("FB"))
    Take(VfoFrequency(response), received, readings.vfo_b_hz);
  else if (response.starts_with("MD$"))
    Take(FixedNumber(response, "MD$", 1), received, readings.mode_b);
  else if (response.starts_with("MD"))
    Take(FixedNumber(response, "MD", 1), received, readings.mode_a);
  else if (response.starts_with("BW$"))
    Take(Bandwidth(response, "BW$"), received, readings.bandwidth_b_hz);
  else if (response.starts_with("BW"))
    Take(Bandwidth(response, "BW"), received, readings.bandwidth_a_hz);
  else if (response.starts_with("FT"))
    Take(Flag(response, "FT"), received, readings.split);
  else if (response.starts_with("TQ"))
    Take(Flag(response, "TQ"), received, readings.transmitting);
  else if (response.starts_with("KS"))
    Take(FixedNumber(response, "KS", 3), received, readings.cw_speed);
  else if (response.starts_with("DT"))
    Take(FixedNumber(response, "DT", 1), received, readings.data_mode);
  else if (response.starts_with("PC"))
    Take(PowerWatts(response), received, readings.power_watts);
  else if (response.starts_with("GT"))
    Take(FixedNumber(response, "GT", 3), received, readings.agc);
  else if (response.starts_with("RT"))
    Take(Flag(response, "RT"), received, readings.rit);
  else if (response.starts_with("XT"))
    Take(Flag(response, "XT"), received, readings.xit);
  else if (response.starts_with("RO+"))
    Take(FixedNumber(response, "RO+", 4), received, readings.rit_offset_hz);
  else if (response.starts_with("RO-"))
    Take(Negated(FixedNumber(response, "RO-", 4)), received, readings.rit_offset_hz);
  else if (response.starts_with("KY"))
    Take(FixedNumber(response, "KY", 1), received, readings.keyer_buffer);
  else if (response.starts_with("SMH"))
    Take(FixedNumber(response, "SMH", 3), received, readings.s_meter);
}

std::int64_t MillisecondsBetween(UtcNow earlier, UtcNow later) {
  return (later.seconds - earlier.seconds) * 1000 + (later.milliseconds - earlier.milliseconds);
}

}  // namespace orvalin
