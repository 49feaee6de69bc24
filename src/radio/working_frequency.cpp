#include "radio/working_frequency.h"

#include <cmath>
#include <cstdio>

namespace orvalin {

namespace {

// The K3's own bands end with 6 m; below its top edge a report is the IF of a transverter
// whenever Setup names a higher band.
constexpr double kIfCeilingHz = 54e6;

// Setup's MHz without trailing zeros: "1296", "2320.1".
std::string SetupMegahertz(double hz) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", hz / 1e6);
  std::string s(text);
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.')
    s.pop_back();
  return s;
}

}  // namespace

WorkingFrequency WorkingFrequencyOf(std::optional<std::int64_t> vfo_a_hz, double setup_hz) {
  WorkingFrequency setup{setup_hz, FrequencySource::kSetupBeforeReport, BandOf(setup_hz), 0};
  if (!vfo_a_hz)
    return setup;
  const double radio = static_cast<double>(*vfo_a_hz);
  setup.radio_hz = *vfo_a_hz;
  if (radio < kIfCeilingHz && setup_hz >= kIfCeilingHz) {
    setup.source = FrequencySource::kSetupIfOnly;
    return setup;
  }
  const AmateurBand* band = BandOf(radio);
  if (band == nullptr) {
    setup.source = FrequencySource::kSetupOffBand;
    return setup;
  }
  return WorkingFrequency{radio, FrequencySource::kRadio, band, *vfo_a_hz};
}

// Asked twice a second: the texts are made only when there is a notice.
std::string WorkingFrequencyNotice(const WorkingFrequency& working) {
  if (working.source != FrequencySource::kSetupIfOnly &&
      working.source != FrequencySource::kSetupOffBand)
    return {};
  const std::string from_setup = "computing for " + SetupMegahertz(working.hz) + " MHz from Setup";
  const std::string radio =
      "K3 on " + MegahertzText(static_cast<double>(working.radio_hz)) + " MHz";
  if (working.source == FrequencySource::kSetupIfOnly)
    return radio + ": " + from_setup;
  return radio + ", outside the amateur bands: " + from_setup;
}

std::string MegahertzText(double hz) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", std::round(hz / 1e3) / 1e3);
  return text;
}

}  // namespace orvalin
