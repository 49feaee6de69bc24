// The K3's responses read as data, one named check per rule. Pure: no I/O. A response is
// the text before its ";".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvalin {

// The K3's refusal, "?;": it was busy or did not know a command. Never data.
bool IsRefusal(std::string_view response);

// The hertz of a VFO report or set, "FA"/"FB" (or any two letters) then exactly eleven
// digits. Anything else is noise or a cut-off reply, and no frequency is guessed from it.
std::optional<std::int64_t> VfoFrequency(std::string_view text);

}  // namespace orvalin
