// The working frequency: what the Doppler figure, the splits and Doppler Sync are computed
// for. The K3 tells the band it is on in its VFO A report whenever that is the RF
// frequency of an amateur band from 6 m up (its own bands and its transverter bands), so
// VFO A serves then. Setup's frequency serves before the first report, and when the K3 is
// below 54 MHz while Setup's band is higher: the K3 then drives, as its IF, a transverter
// it does not know about (28 MHz for 1296 MHz, say), whose RF frequency only Setup knows.
// A report outside every band leaves Setup's frequency too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "radio/amateur_bands.h"

namespace orvalin {

enum class FrequencySource {
  kRadio,              // VFO A as the K3 reported it
  kSetupBeforeReport,  // no VFO A report yet
  kSetupIfOnly,        // the K3 below 54 MHz, Setup's band higher
  kSetupOffBand,       // the K3 outside the amateur bands
};

struct WorkingFrequency {
  double hz = 0.0;
  FrequencySource source = FrequencySource::kSetupBeforeReport;
  const AmateurBand* band = nullptr;  // of `hz`; null outside the bands
  std::int64_t radio_hz = 0;          // the K3's VFO A, once reported
  bool operator==(const WorkingFrequency&) const = default;
};

// From the K3's last VFO A report (none before the first) and Setup's frequency, in Hz.
WorkingFrequency WorkingFrequencyOf(std::optional<std::int64_t> vfo_a_hz, double setup_hz);

// What the status line says while Setup's frequency serves although the K3 has reported
// ("K3 on 28.100 MHz: computing for 1296 MHz from Setup"); empty otherwise.
std::string WorkingFrequencyNotice(const WorkingFrequency& working);

// "1296.050": the working frequency in MHz to the kilohertz, as the K3 shows it.
std::string MegahertzText(double hz);

}  // namespace orvalin
