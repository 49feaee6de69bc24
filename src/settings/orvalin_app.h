// The application object: the settings as stored, what only lives while the program runs,
// and the time-sync figures, over the store they come from. The main window and its setup
// dialog work on all of it; each other part is handed only its own piece.
// Store failures are silent by design (stored_settings.h).
#pragma once

#include <span>
#include <string_view>

#include "platform/settings_store.h"
#include "settings/runtime_state.h"
#include "settings/settings.h"
#include "settings/time_sync_status.h"

namespace orvalin {

class COrvalinApp {
 public:
  explicit COrvalinApp(SettingsStore& store) : store_(store) {}

  // Loads `settings` from the store (LoadFromStore: one reading, one change), then sets the
  // run-time state from them and restarts the time-sync figures: the stored counts and
  // interval, the first pool server, and NTPAdjust when one is stored.
  void LoadSettings();
  // Writes the fields of `names` in their order as one change of the store (SaveToStore),
  // and gives the time-sync worker the interval now set, for its next cycle.
  void SaveSettings(std::span<const std::string_view> names);

  SettingsStore& Store() { return store_; }

  Settings settings;  // with the changes of the setup dialog, saved or not
  RuntimeState runtime;
  TimeSyncStatus time_sync_status;

 private:
  SettingsStore& store_;
};

}  // namespace orvalin
