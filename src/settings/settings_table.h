// Every value of the settings key, one row per field of Settings, in the order the load
// reads them and writes them back. Changing a default or a rule is a one-row edit; the
// names never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace orvalin {

// How a value is kept in the store.
enum class StoredForm {
  kDword,       // a 32-bit number (REG_DWORD); text holding a number is read too
  kText,        // text (REG_SZ)
  kRealAsText,  // a real as text (REG_SZ), in the forms of settings_numbers.h
};

// Whether 0, 0.0 or empty text is a value of its own or stands for "not set".
enum class Zero { kIsAValue, kIsMissing };

// What the load writes back, in the order of the rows, in one change of the store.
enum class WriteBack {
  kNever,
  kAlways,         // default or not, so that a number goes back in its stored form
  kWhenDefaulted,  // only a default that took the place of a missing value
};

// Text only: what an absent or unreadable value leaves in the field.
enum class Absent {
  kKeepsField,  // the value the field had, such as a choice made but not saved
  kEmptiesField,
};

// A value outside counts as missing, like zero or text that is no number.
struct ValidRange {
  double low;
  double high;
};
inline constexpr ValidRange kAnyValue{-std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::infinity()};

struct SettingRow {
  std::string_view name;  // as stored
  StoredForm form;
  // The field of the form; the other two are null.
  std::int32_t Settings::*dword_field = nullptr;
  double Settings::*real_field = nullptr;
  std::string Settings::*text_field = nullptr;
  // The default of the form, for a missing value.
  std::int32_t dword_default = 0;
  double real_default = 0.0;
  std::string_view text_default{};
  Zero zero = Zero::kIsAValue;
  ValidRange range = kAnyValue;
  WriteBack write_back = WriteBack::kNever;
  Absent absent = Absent::kEmptiesField;
};

constexpr SettingRow DwordRow(std::string_view name, std::int32_t Settings::*field,
                              std::int32_t fallback, Zero zero, WriteBack write_back,
                              ValidRange range = kAnyValue) {
  return {.name = name,
          .form = StoredForm::kDword,
          .dword_field = field,
          .dword_default = fallback,
          .zero = zero,
          .range = range,
          .write_back = write_back};
}

constexpr SettingRow RealRow(std::string_view name, double Settings::*field, double fallback,
                             Zero zero, WriteBack write_back, ValidRange range = kAnyValue) {
  return {.name = name,
          .form = StoredForm::kRealAsText,
          .real_field = field,
          .real_default = fallback,
          .zero = zero,
          .range = range,
          .write_back = write_back};
}

constexpr SettingRow TextRow(std::string_view name, std::string Settings::*field,
                             std::string_view fallback, Zero zero, WriteBack write_back,
                             Absent absent) {
  return {.name = name,
          .form = StoredForm::kText,
          .text_field = field,
          .text_default = fallback,
          .zero = zero,
          .write_back = write_back,
          .absent = absent};
}

// A station's place as orvalin-moon takes it on its command line too; anything else is a
// slip of the keys, not a place on the Earth.
inline constexpr ValidRange kLatitudeRange{-90.0, 90.0};
inline constexpr ValidRange kLongitudeRange{-180.0, 180.0};
inline constexpr ValidRange kTcpPortRange{0.0, 65535.0};

// The main window from its template size to three times it: larger does not fit a screen
// of 1080 lines.
inline constexpr ValidRange kWindowScaleRange{100.0, 300.0};

// The Doppler strategies (moon/eme_doppler.h): 0 own echo, 1 DX, 2 constant on the Moon,
// 3 full Doppler to DX, 4 none.
inline constexpr ValidRange kDopplerModeRange{0.0, 4.0};
// The precise Moon: automatic (0), on as older versions stored it (1, served alike), off (2).
inline constexpr ValidRange kPreciseEphemerisRange{0.0, 2.0};
inline constexpr ValidRange kCqPeriodRange{60.0, 150.0};
inline constexpr ValidRange kSwitchRange{0.0, 1.0};

// Zero counts as missing wherever there is a default, so a station on the equator or the
// prime meridian cannot be kept. Rows never written back leave the store as it was: a
// first run writes the ten values it has always written, and no others.
inline constexpr SettingRow kSettingsTable[] = {
    DwordRow("Com", &Settings::Com, 1, Zero::kIsMissing, WriteBack::kAlways),
    DwordRow("ComSpeed", &Settings::ComSpeed, 38400, Zero::kIsMissing, WriteBack::kAlways),
    DwordRow("AuxMhz", &Settings::AuxMhz, 10368, Zero::kIsMissing, WriteBack::kAlways),
    RealRow("Latitudine", &Settings::Latitudine, 45.4625, Zero::kIsMissing, WriteBack::kAlways,
            kLatitudeRange),
    RealRow("Frequency", &Settings::Frequency, 1296000000.0, Zero::kIsMissing, WriteBack::kAlways),
    RealRow("Longitudine", &Settings::Longitudine, 8.0, Zero::kIsMissing, WriteBack::kAlways,
            kLongitudeRange),
    RealRow("MaxDopplerError", &Settings::MaxDopplerError, 10.0, Zero::kIsMissing,
            WriteBack::kAlways),
    TextRow("FileName", &Settings::FileName, "CQ.wav", Zero::kIsMissing, WriteBack::kNever,
            Absent::kKeepsField),
    DwordRow("AudioDevice", &Settings::AudioDevice, 0, Zero::kIsAValue, WriteBack::kNever),
    DwordRow("NTPInterval", &Settings::NTPInterval, 60, Zero::kIsMissing, WriteBack::kAlways),
    TextRow("LastNTPUpdate", &Settings::LastNTPUpdate, "Never", Zero::kIsMissing,
            WriteBack::kWhenDefaulted, Absent::kKeepsField),
    // The time-sync status takes it only when stored (COrvalinApp::LoadSettings).
    TextRow("NTPAdjust", &Settings::NTPAdjust, "", Zero::kIsAValue, WriteBack::kNever,
            Absent::kKeepsField),
    TextRow("NTPEnabled", &Settings::NTPEnabled, "NO", Zero::kIsMissing, WriteBack::kWhenDefaulted,
            Absent::kKeepsField),
    DwordRow("NTPSuccess", &Settings::NTPSuccess, 0, Zero::kIsAValue, WriteBack::kNever),
    DwordRow("NTPFailures", &Settings::NTPFailures, 0, Zero::kIsAValue, WriteBack::kNever),
    DwordRow("TraceCat", &Settings::TraceCat, 0, Zero::kIsAValue, WriteBack::kNever),
    DwordRow("PreciseEphemeris", &Settings::PreciseEphemeris, 0, Zero::kIsAValue, WriteBack::kNever,
             kPreciseEphemerisRange),
    TextRow("EphemerisFile", &Settings::EphemerisFile, "", Zero::kIsAValue, WriteBack::kNever,
            Absent::kEmptiesField),
    RealRow("StationHeight", &Settings::StationHeight, 0.0, Zero::kIsAValue, WriteBack::kNever),
    // A TCP port number; anything else is off, as 0 is.
    {.name = "RigctlPort",
     .form = StoredForm::kDword,
     .dword_field = &Settings::RigctlPort,
     .dword_default = 0,
     .zero = Zero::kIsAValue,
     .range = kTcpPortRange,
     .write_back = WriteBack::kNever},
    TextRow("RigctlAddress", &Settings::RigctlAddress, "127.0.0.1", Zero::kIsMissing,
            WriteBack::kNever, Absent::kEmptiesField),
    DwordRow("WindowScale", &Settings::WindowScale, 100, Zero::kIsMissing, WriteBack::kNever,
             kWindowScaleRange),
    // Checked by Setup before it is stored; a hand-edited text that is no locator means no
    // DX station.
    TextRow("DxGrid", &Settings::DxGrid, "", Zero::kIsAValue, WriteBack::kNever,
            Absent::kEmptiesField),
    DwordRow("DopplerMode", &Settings::DopplerMode, 0, Zero::kIsAValue, WriteBack::kNever,
             kDopplerModeRange),
    // Repeat CQ's periods (audio/cq_period.h); a length in the range but none of 60, 120
    // and 150 seconds is taken as 60 there.
    DwordRow("CqPeriodSeconds", &Settings::CqPeriodSeconds, 60, Zero::kIsMissing, WriteBack::kNever,
             kCqPeriodRange),
    DwordRow("CqSecondPeriod", &Settings::CqSecondPeriod, 0, Zero::kIsAValue, WriteBack::kNever,
             kSwitchRange),
};

inline constexpr std::size_t kSettingCount = std::size(kSettingsTable);

// The row of `name` (exactly as stored), or kSettingCount when there is none.
constexpr std::size_t SettingIndex(std::string_view name) {
  std::size_t index = 0;
  while (index < kSettingCount && kSettingsTable[index].name != name)
    ++index;
  return index;
}

constexpr bool IsStoredName(std::string_view name) {
  return SettingIndex(name) < kSettingCount;
}

// Each name once: a row is found by its name.
static_assert([] {
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    if (SettingIndex(kSettingsTable[i].name) != i)
      return false;
  }
  return true;
}());

}  // namespace orvalin
