// The application object: the settings record and the operations on its store.
// Store failures are silent by design: reads give 0 / leave the field, writes are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings_record.h"
#include "platform/settings_store.h"

namespace orvalin {

class COrvalinApp : public SettingsRecord {
 public:
  explicit COrvalinApp(SettingsStore& store) : store_(store) {}

  // Ensures the key, reads every value, applies defaults and writes them back.
  void LoadSettings();
  void EnsureSettingsKey();

  // Absent, unreadable, over-long or wrongly typed values give 0 / 0.0.
  std::int32_t ReadIntSetting(std::string_view name);
  double ReadRealSetting(std::string_view name);
  // Replaces `field` with the stored text; leaves it unchanged when there is none.
  void ReadTextSetting(std::string_view name, std::string& field);

  void WriteIntSetting(std::string_view name, std::int32_t value);
  void WriteRealSetting(std::string_view name, double value);  // "%f" with '.'
  void WriteTextSetting(std::string_view name, std::string_view text);

  SettingsStore& Store() { return store_; }

 private:
  SettingsStore& store_;
};

// "Com%d" below 10, "\\.\Com%d" from 10 up.
std::string PortNameFor(std::int32_t com);

}  // namespace orvalin
