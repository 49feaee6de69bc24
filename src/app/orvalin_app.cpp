#include "app/orvalin_app.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_numbers.h"

namespace orvalin {
namespace {

// A value is queried into a buffer of 256 bytes, its terminating NUL included; a longer
// value does not fit and counts as unreadable.
constexpr std::size_t kQueryBufferBytes = 256;

// Every value LoadSettings reads, all taken from one reading of the store.
constexpr std::string_view kLoadedNames[] = {
    "Com",           "ComSpeed",         "AuxMhz",        "Latitudine",    "Frequency",
    "Longitudine",   "MaxDopplerError",  "FileName",      "AudioDevice",   "NTPInterval",
    "LastNTPUpdate", "NTPAdjust",        "NTPEnabled",    "NTPSuccess",    "NTPFailures",
    "TraceCat",      "PreciseEphemeris", "EphemerisFile", "StationHeight",
};

// A station's place as orvalin-moon takes it too; anything else is a slip of the keys,
// not a place on the Earth.
bool LatitudeInRange(double degrees) {
  return degrees >= -90.0 && degrees <= 90.0;
}

bool LongitudeInRange(double degrees) {
  return degrees >= -180.0 && degrees <= 180.0;
}

// The stored value as the query buffer gives it back.
std::optional<StoredValue> Fitting(std::optional<StoredValue> value) {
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

std::optional<std::string> TextOf(std::optional<StoredValue> value) {
  value = Fitting(std::move(value));
  if (!value || value->type != ValueType::kSz)
    return std::nullopt;
  return std::move(value->text);
}

std::int32_t IntOf(std::optional<StoredValue> value) {
  value = Fitting(std::move(value));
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

double RealOf(std::optional<StoredValue> value) {
  const std::optional<std::string> text = TextOf(std::move(value));
  return text ? ParseStoredReal(*text) : 0.0;
}

// The values of kLoadedNames from one reading of the store.
class LoadedValues {
 public:
  explicit LoadedValues(SettingsStore& store) : values_(store.ReadValues(kLoadedNames)) {}

  // `name` is one of kLoadedNames.
  std::optional<StoredValue> Get(std::string_view name) const {
    const auto at = std::find(std::begin(kLoadedNames), std::end(kLoadedNames), name);
    const auto index = static_cast<std::size_t>(at - std::begin(kLoadedNames));
    return index < values_.size() ? values_[index] : std::nullopt;
  }

  bool NoneFound() const {
    return std::none_of(values_.begin(), values_.end(),
                        [](const std::optional<StoredValue>& value) { return value.has_value(); });
  }

 private:
  std::vector<std::optional<StoredValue>> values_;
};

}  // namespace

std::string PortNameFor(std::int32_t com) {
  // From COM10 up Windows reaches the port only through the device namespace.
  if (com < 10)
    return "Com" + std::to_string(com);
  return "\\\\.\\Com" + std::to_string(com);
}

NamedValue IntSetting(std::string_view name, std::int32_t value) {
  return NamedValue{name, StoredValue{ValueType::kDword, {}, static_cast<std::uint32_t>(value)}};
}

NamedValue RealSetting(std::string_view name, double value) {
  return TextSetting(name, FormatStoredReal(value));
}

NamedValue TextSetting(std::string_view name, std::string_view text) {
  return NamedValue{name, StoredValue{ValueType::kSz, std::string(text), 0}};
}

void COrvalinApp::EnsureSettingsKey() {
  // A key that cannot be created shows up later as unreadable values and dropped writes.
  (void)store_.EnsureKey();
}

std::int32_t COrvalinApp::ReadIntSetting(std::string_view name) {
  return IntOf(store_.Read(name));
}

double COrvalinApp::ReadRealSetting(std::string_view name) {
  return RealOf(store_.Read(name));
}

void COrvalinApp::ReadTextSetting(std::string_view name, std::string& field) {
  if (std::optional<std::string> text = TextOf(store_.Read(name)))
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

void COrvalinApp::WriteSettings(std::span<const NamedValue> values) {
  (void)store_.WriteValues(values);
}

void COrvalinApp::LoadSettings() {
  const LoadedValues stored(store_);
  // A value can only have been read from inside the key, so only a store that gave none
  // may lack it; this spares a large file one more reading.
  if (stored.NoneFound())
    EnsureSettingsKey();
  // Written back in this order, in one change of the store.
  std::vector<NamedValue> back;

  Com = IntOf(stored.Get("Com"));
  if (Com == 0)
    Com = 1;
  back.push_back(IntSetting("Com", Com));
  ComPortName = PortNameFor(Com);

  ComSpeed = IntOf(stored.Get("ComSpeed"));
  if (ComSpeed == 0)
    ComSpeed = 38400;
  back.push_back(IntSetting("ComSpeed", ComSpeed));

  AuxMhz = IntOf(stored.Get("AuxMhz"));
  if (AuxMhz == 0)
    AuxMhz = 10368;
  back.push_back(IntSetting("AuxMhz", AuxMhz));

  // Exactly zero counts as missing, so a station on the equator or the prime meridian
  // cannot be kept.
  Latitudine = RealOf(stored.Get("Latitudine"));
  if (Latitudine == 0.0 || !LatitudeInRange(Latitudine))
    Latitudine = 45.4625;
  back.push_back(RealSetting("Latitudine", Latitudine));

  Frequency = RealOf(stored.Get("Frequency"));
  if (Frequency == 0.0)
    Frequency = 1296000000.0;
  back.push_back(RealSetting("Frequency", Frequency));

  Longitudine = RealOf(stored.Get("Longitudine"));
  if (Longitudine == 0.0 || !LongitudeInRange(Longitudine))
    Longitudine = 8.0;
  back.push_back(RealSetting("Longitudine", Longitudine));

  MaxDopplerError = RealOf(stored.Get("MaxDopplerError"));
  if (MaxDopplerError == 0.0)
    MaxDopplerError = 10.0;
  back.push_back(RealSetting("MaxDopplerError", MaxDopplerError));

  if (std::optional<std::string> text = TextOf(stored.Get("FileName")))
    FileName = std::move(*text);
  if (FileName.empty())
    FileName = "CQ.wav";

  AudioDevice = IntOf(stored.Get("AudioDevice"));

  NTPServerBase = kNtpServerBase;

  std::int32_t interval = IntOf(stored.Get("NTPInterval"));
  if (interval == 0)
    interval = 60;
  NTPInterval = interval;
  back.push_back(IntSetting("NTPInterval", interval));

  NTPServerCount = 4;

  if (std::optional<std::string> text = TextOf(stored.Get("LastNTPUpdate")))
    LastNTPUpdate = std::move(*text);
  if (LastNTPUpdate.empty()) {
    LastNTPUpdate = "Never";
    back.push_back(TextSetting("LastNTPUpdate", LastNTPUpdate));
  }

  // Set only when stored, so a newer adjustment from the time-sync worker is not
  // overwritten by the previous one.
  if (std::optional<std::string> adjust = TextOf(stored.Get("NTPAdjust"))) {
    SetNTPAdjust(std::move(*adjust));
  }

  if (std::optional<std::string> text = TextOf(stored.Get("NTPEnabled")))
    NTPEnabled = std::move(*text);
  if (NTPEnabled.empty()) {
    NTPEnabled = "NO";
    back.push_back(TextSetting("NTPEnabled", NTPEnabled));
  }
  NTPSyncOn = NTPEnabled == "YES";

  NTPServerIndex = 0;

  NTPSuccess = IntOf(stored.Get("NTPSuccess"));
  NTPFailures = IntOf(stored.Get("NTPFailures"));

  SetNTPServer(std::to_string(NTPServerIndex.load()) + "." + NTPServerBase);

  // Absent reads 0 and is not written back, so a first run leaves the store as before.
  TraceCat = IntOf(stored.Get("TraceCat"));
  // Read as stored, without defaults written back: a store from before these settings
  // keeps the analytic Moon and stays as it is.
  PreciseEphemeris = IntOf(stored.Get("PreciseEphemeris"));
  EphemerisFile.clear();
  if (std::optional<std::string> text = TextOf(stored.Get("EphemerisFile")))
    EphemerisFile = std::move(*text);
  StationHeight = RealOf(stored.Get("StationHeight"));

  WriteSettings(back);
}

}  // namespace orvalin
