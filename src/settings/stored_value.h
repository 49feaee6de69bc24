// One value of the settings store as a program reads it: through a query buffer of 256
// bytes, the way the registry gives a value back. nullopt when the value is absent,
// unreadable, too long for the buffer, or of a type that does not give the form asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace orvalin {

// A DWORD as the signed number it holds, or text as ParseStoredInt reads it.
std::optional<std::int32_t> DwordFromStore(std::optional<StoredValue> value);
// Text only, as ParseStoredReal reads it (a decimal comma included).
std::optional<double> RealFromStore(std::optional<StoredValue> value);
// Text only, up to its first NUL.
std::optional<std::string> TextFromStore(std::optional<StoredValue> value);

}  // namespace orvalin
