#include "settings/settings_record.h"

#include <utility>

namespace orvalin {

std::string SettingsRecord::GetNTPServer() const {
  std::lock_guard<std::mutex> hold(NtpTextLock);
  return NTPServer;
}

void SettingsRecord::SetNTPServer(std::string value) {
  std::lock_guard<std::mutex> hold(NtpTextLock);
  NTPServer = std::move(value);
}

std::string SettingsRecord::GetNTPAdjust() const {
  std::lock_guard<std::mutex> hold(NtpTextLock);
  return NTPAdjust;
}

void SettingsRecord::SetNTPAdjust(std::string value) {
  std::lock_guard<std::mutex> hold(NtpTextLock);
  NTPAdjust = std::move(value);
}

}  // namespace orvalin
