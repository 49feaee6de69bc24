// The settings record: every configurable value and the time-sync status figures.
// Persistent fields are named exactly as their stored values.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace orvalin {

inline constexpr const char* kNtpServerBase = "pool.ntp.org";

struct SettingsRecord {
  // Persistent.
  std::int32_t Com = 0;
  std::int32_t ComSpeed = 0;
  std::int32_t AuxMhz = 0;
  double Latitudine = 0.0;
  double Frequency = 0.0;  // Hz
  double Longitudine = 0.0;
  double MaxDopplerError = 0.0;
  std::string FileName;
  std::int32_t AudioDevice = 0;
  std::atomic<std::int32_t> NTPInterval{0};  // minutes; read by the time-sync worker
  std::string LastNTPUpdate;
  std::string NTPEnabled;
  std::atomic<std::int32_t> NTPSuccess{0};
  std::atomic<std::int32_t> NTPFailures{0};
  std::int32_t TraceCat = 0;          // non-zero: commands and responses go to the trace file
  std::int32_t PreciseEphemeris = 0;  // 1: the Moon from the ephemeris file
  std::string EphemerisFile;          // empty: the default file
  double StationHeight = 0.0;         // metres above the WGS84 ellipsoid

  // Derived, run-time.
  std::string ComPortName;
  bool NTPSyncOn = false;
  std::string NTPServerBase;
  std::atomic<std::int32_t> NTPServerIndex{0};
  std::atomic<std::int32_t> NTPServerCount{0};
  bool DopplerSyncOn = false;

  // Text fields shared with the time-sync worker. Read and write them only through
  // these, which hold NtpTextLock.
  std::string GetNTPServer() const;
  void SetNTPServer(std::string value);
  std::string GetNTPAdjust() const;
  void SetNTPAdjust(std::string value);

 private:
  mutable std::mutex NtpTextLock;
  std::string NTPServer;
  std::string NTPAdjust;
};

}  // namespace orvalin
