// The settings to and from the store, row by row of kSettingsTable (settings_table.h).
// A row's value is read as stored_value.h reads it; a value that is missing (absent,
// unreadable, zero or out of range where the row says so) takes the row's default.
// Store failures are silent by design: an unreadable value counts as absent, a dropped
// write is not noticed.
#pragma once

#include <bitset>
#include <span>
#include <string_view>

#include "platform/settings_store.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

namespace orvalin {

// Which rows of kSettingsTable the store gave a value of their form.
using FoundSettings = std::bitset<kSettingCount>;

// Reads every value in one reading of the store (creating the key when the store gave
// none), takes them into `settings`, and writes back in one change of the store what the
// rows' WriteBack asks for, in the rows' order. Fields of text rows whose Absent keeps
// them are left as they were when their value is absent.
FoundSettings LoadFromStore(SettingsStore& store, Settings& settings);

// The settings as LoadFromStore would take them into fresh Settings, from one reading of
// the store, which is never written to or created.
Settings ReadFromStore(SettingsStore& store);

// Writes the fields of `names`, in their order and in their stored forms, as one change
// of the store. Every name must be a row of kSettingsTable (IsStoredName).
void SaveToStore(SettingsStore& store, const Settings& settings,
                 std::span<const std::string_view> names);

}  // namespace orvalin
