// The working directory of a start from the Start menu or Explorer: the trace file and the
// CQ recordings live in the working directory, and the program's own folder (under
// Program Files) is no place for them. A start from there moves to the user's
// Documents\Orvalin, made if missing; a start from anywhere else stays where it is.
#pragma once

#include <string>

namespace orvalin::win32 {

// The working directory after the rule above (UTF-8), or empty when it could not be read.
std::string SettleWorkingFolder();

}  // namespace orvalin::win32
