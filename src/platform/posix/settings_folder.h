// Where the program keeps its settings and its port links.
#pragma once

#include <string>

namespace orvalin::posix {

// "$XDG_CONFIG_HOME/Q7zrv_Orvalin" when that variable holds an absolute path, otherwise
// "$HOME/.config/Q7zrv_Orvalin" (the home folder from the password file when HOME is
// unset). No trailing slash; the folder is not created.
std::string SettingsFolder();

}  // namespace orvalin::posix
