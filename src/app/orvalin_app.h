// The application object: the settings record and the operations on its store.
// Store failures are silent by design: reads give 0 / leave the field, writes are dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/settings_record.h"
#include "platform/settings_store.h"

namespace orvalin {

class COrvalinApp : public SettingsRecord {
 public:
  explicit COrvalinApp(SettingsStore& store) : store_(store) {}

  // Ensures the key, reads every value in one reading of the store, applies defaults and
  // writes them back in one change of it. A stored latitude outside -90..90 or longitude
  // outside -180..180 counts as missing, like zero or text that is no number.
  void LoadSettings();
  void EnsureSettingsKey();

  // Absent, unreadable, over-long or wrongly typed values give 0 / 0.0. A real may have a
  // decimal comma.
  std::int32_t ReadIntSetting(std::string_view name);
  double ReadRealSetting(std::string_view name);
  // Replaces `field` with the stored text; leaves it unchanged when there is none.
  void ReadTextSetting(std::string_view name, std::string& field);

  void WriteIntSetting(std::string_view name, std::int32_t value);
  void WriteRealSetting(std::string_view name, double value);  // see FormatStoredReal
  void WriteTextSetting(std::string_view name, std::string_view text);
  // Writes `values` in their order as one change of the store, each as the single writes
  // above would; failures are as silent as theirs.
  void WriteSettings(std::span<const NamedValue> values);

  SettingsStore& Store() { return store_; }

 private:
  SettingsStore& store_;
};

// "Com%d" below 10, "\\.\Com%d" from 10 up.
std::string PortNameFor(std::int32_t com);

// Values in the form WriteIntSetting, WriteRealSetting and WriteTextSetting store them,
// for WriteSettings.
NamedValue IntSetting(std::string_view name, std::int32_t value);
NamedValue RealSetting(std::string_view name, double value);
NamedValue TextSetting(std::string_view name, std::string_view text);

}  // namespace orvalin
