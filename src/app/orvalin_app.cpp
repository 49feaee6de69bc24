#include "app/orvalin_app.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "app/settings_numbers.h"

namespace orvalin {
namespace {

// A value is queried into a buffer of 256 bytes, its terminating NUL included; a longer
// value does not fit and counts as unreadable.
constexpr std::size_t kQueryBufferBytes = 256;

std::optional<StoredValue> Query(SettingsStore& store, std::string_view name) {
  std::optional<StoredValue> value = store.Read(name);
  if (value && value->type == ValueType::kSz) {
    if (value->text.size() + 1 > kQueryBufferBytes)
      return std::nullopt;
    // The text ends at its first NUL, as the C string in the buffer would.
    const std::size_t nul = value->text.find('\0');
    if (nul != std::string::npos)
      value->text.resize(nul);
  }
  return value;
}

std::optional<std::string> QueryText(SettingsStore& store, std::string_view name) {
  std::optional<StoredValue> value = Query(store, name);
  if (!value || value->type != ValueType::kSz)
    return std::nullopt;
  return std::move(value->text);
}

}  // namespace

std::string PortNameFor(std::int32_t com) {
  // From COM10 up Windows reaches the port only through the device namespace.
  if (com < 10)
    return "Com" + std::to_string(com);
  return "\\\\.\\Com" + std::to_string(com);
}

void COrvalinApp::EnsureSettingsKey() {
  // A key that cannot be created shows up later as unreadable values and dropped writes.
  (void)store_.EnsureKey();
}

std::int32_t COrvalinApp::ReadIntSetting(std::string_view name) {
  const std::optional<StoredValue> value = Query(store_, name);
  if (!value)
    return 0;
  switch (value->type) {
    case ValueType::kSz:
      return ParseStoredInt(value->text);
    case ValueType::kDword:
      return static_cast<std::int32_t>(value->dword);
    case ValueType::kOther:
      break;
  }
  return 0;
}

double COrvalinApp::ReadRealSetting(std::string_view name) {
  const std::optional<std::string> text = QueryText(store_, name);
  return text ? ParseStoredReal(*text) : 0.0;
}

void COrvalinApp::ReadTextSetting(std::string_view name, std::string& field) {
  if (std::optional<std::string> text = QueryText(store_, name))
    field = std::move(*text);
}

void COrvalinApp::WriteIntSetting(std::string_view name, std::int32_t value) {
  (void)store_.WriteDword(name, static_cast<std::uint32_t>(value));
}

void COrvalinApp::WriteRealSetting(std::string_view name, double value) {
  (void)store_.WriteText(name, FormatStoredReal(value));
}

void COrvalinApp::WriteTextSetting(std::string_view name, std::string_view text) {
  (void)store_.WriteText(name, text);
}

void COrvalinApp::LoadSettings() {
  EnsureSettingsKey();

  Com = ReadIntSetting("Com");
  if (Com == 0)
    Com = 1;
  WriteIntSetting("Com", Com);
  ComPortName = PortNameFor(Com);

  ComSpeed = ReadIntSetting("ComSpeed");
  if (ComSpeed == 0)
    ComSpeed = 38400;
  WriteIntSetting("ComSpeed", ComSpeed);

  AuxMhz = ReadIntSetting("AuxMhz");
  if (AuxMhz == 0)
    AuxMhz = 10368;
  WriteIntSetting("AuxMhz", AuxMhz);

  // Exactly zero counts as missing, so a station on the equator or the prime meridian
  // cannot be kept.
  Latitudine = ReadRealSetting("Latitudine");
  if (Latitudine == 0.0)
    Latitudine = 45.4625;
  WriteRealSetting("Latitudine", Latitudine);

  Frequency = ReadRealSetting("Frequency");
  if (Frequency == 0.0)
    Frequency = 1296000000.0;
  WriteRealSetting("Frequency", Frequency);

  Longitudine = ReadRealSetting("Longitudine");
  if (Longitudine == 0.0)
    Longitudine = 8.0;
  WriteRealSetting("Longitudine", Longitudine);

  MaxDopplerError = ReadRealSetting("MaxDopplerError");
  if (MaxDopplerError == 0.0)
    MaxDopplerError = 10.0;
  WriteRealSetting("MaxDopplerError", MaxDopplerError);

  ReadTextSetting("FileName", FileName);
  if (FileName.empty())
    FileName = "CQ.wav";

  AudioDevice = ReadIntSetting("AudioDevice");

  NTPServerBase = kNtpServerBase;

  std::int32_t interval = ReadIntSetting("NTPInterval");
  if (interval == 0)
    interval = 60;
  NTPInterval = interval;
  WriteIntSetting("NTPInterval", interval);

  NTPServerCount = 4;

  ReadTextSetting("LastNTPUpdate", LastNTPUpdate);
  if (LastNTPUpdate.empty()) {
    LastNTPUpdate = "Never";
    WriteTextSetting("LastNTPUpdate", LastNTPUpdate);
  }

  // Set only when stored, so a newer adjustment from the time-sync worker is not
  // overwritten by the previous one.
  if (std::optional<std::string> adjust = QueryText(store_, "NTPAdjust")) {
    SetNTPAdjust(std::move(*adjust));
  }

  ReadTextSetting("NTPEnabled", NTPEnabled);
  if (NTPEnabled.empty()) {
    NTPEnabled = "NO";
    WriteTextSetting("NTPEnabled", NTPEnabled);
  }
  NTPSyncOn = NTPEnabled == "YES";

  NTPServerIndex = 0;

  NTPSuccess = ReadIntSetting("NTPSuccess");
  NTPFailures = ReadIntSetting("NTPFailures");

  SetNTPServer(std::to_string(NTPServerIndex.load()) + "." + NTPServerBase);

  // Absent reads 0 and is not written back, so a first run leaves the store as before.
  TraceCat = ReadIntSetting("TraceCat");
  // Read as stored, without defaults written back: a store from before these settings
  // keeps the analytic Moon and stays as it is.
  PreciseEphemeris = ReadIntSetting("PreciseEphemeris");
  EphemerisFile.clear();
  ReadTextSetting("EphemerisFile", EphemerisFile);
  StationHeight = ReadRealSetting("StationHeight");
}

}  // namespace orvalin
