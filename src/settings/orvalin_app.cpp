#include "settings/orvalin_app.h"

#include <cstddef>
#include <cstdint>

#include "settings/stored_settings.h"

namespace orvalin {
namespace {

constexpr const char* kNtpServerBase = "pool.ntp.org";
constexpr std::int32_t kNtpServerCount = 4;

constexpr std::size_t kNtpAdjustRow = SettingIndex("NTPAdjust");
static_assert(kNtpAdjustRow < kSettingCount);

}  // namespace

void COrvalinApp::LoadSettings() {
  const FoundSettings found = LoadFromStore(store_, settings);
  runtime.NTPServerBase = kNtpServerBase;
  runtime.NTPServerCount = kNtpServerCount;
  runtime.NTPSyncOn = settings.NTPEnabled == "YES";
  time_sync_status.Restart(settings, runtime.NTPServerBase);
  // Taken only when stored: with none stored, the worker's latest adjustment stays.
  if (found[kNtpAdjustRow])
    time_sync_status.RecordAdjust(settings.NTPAdjust);
}

void COrvalinApp::SaveSettings(std::span<const std::string_view> names) {
  SaveToStore(store_, settings, names);
  time_sync_status.SetInterval(settings.NTPInterval);
}

}  // namespace orvalin
