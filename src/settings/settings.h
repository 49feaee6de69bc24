// The settings as stored: one field per value of the settings key, named exactly as the
// value. Plain data; the stored forms, defaults and checks are in settings_table.h.
#pragma once

#include <cstdint>
#include <string>

namespace orvalin {

struct Settings {
  std::int32_t Com = 0;  // the port number
  std::int32_t ComSpeed = 0;
  std::int32_t AuxMhz = 0;
  double Latitudine = 0.0;   // degrees, north positive
  double Frequency = 0.0;    // Hz
  double Longitudine = 0.0;  // degrees, east positive
  double MaxDopplerError = 0.0;
  std::string FileName;  // the CQ recording
  std::int32_t AudioDevice = 0;
  std::int32_t NTPInterval = 0;  // minutes
  std::string LastNTPUpdate;
  std::string NTPAdjust;
  std::string NTPEnabled;  // "YES" starts the time-sync worker
  std::int32_t NTPSuccess = 0;
  std::int32_t NTPFailures = 0;
  std::int32_t TraceCat = 0;  // non-zero: commands and responses go to the trace file
  // kPreciseAutomatic (0, and 1 as older versions stored "on"): the Moon from the ephemeris
  // file whenever one serves; kPreciseOff: the analytic theory always.
  std::int32_t PreciseEphemeris = 0;
  std::string EphemerisFile;     // empty: the default file
  double StationHeight = 0.0;    // metres above the WGS84 ellipsoid
  std::int32_t RigctlPort = 0;   // the rig-control port's TCP port; 0: off
  std::string RigctlAddress;     // where it listens: a numeric IPv4 or IPv6 address
  std::int32_t WindowScale = 0;  // per cent of the main window's template size
  std::string DxGrid;            // the DX station's Maidenhead locator; empty: none
  std::int32_t DopplerMode = 0;  // 0 own echo, 1 DX, 2 constant on the Moon, 3 full to DX, 4 none
  std::int32_t CqPeriodSeconds = 60;  // Repeat CQ's transmit period: 60, 120 or 150
  std::int32_t CqSecondPeriod = 0;    // 1: send in the second (odd) periods
};

// PreciseEphemeris. Older versions stored 0 for "off" because it was the default, not a
// choice, so 0 now means automatic; Setup stores 1 when its box is ticked, 2 when unticked.
inline constexpr std::int32_t kPreciseAutomatic = 0;
inline constexpr std::int32_t kPreciseOn = 1;
inline constexpr std::int32_t kPreciseOff = 2;

// The precise Moon serves whenever its file does, unless the operator turned it off.
inline bool PreciseWanted(const Settings& settings) {
  return settings.PreciseEphemeris != kPreciseOff;
}

}  // namespace orvalin
