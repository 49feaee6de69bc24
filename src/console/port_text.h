// The port text of Setup, shortened to the strip it has beside the port box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvalin {

// Characters the strip beside the port box shows whole in the dialog font.
inline constexpr std::size_t kPortTextCharacters = 18;

// `described` (PortLocator::Describe) as it is when it has at most `characters` characters;
// else only its last arrow and what follows (the device, and "(missing)"), and when that
// is still too long, the end of it after "…". Characters are counted as UTF-8 code points.
std::string ShortPortText(std::string_view described, std::size_t characters = kPortTextCharacters);

}  // namespace orvalin
