// The program's run, on whatever platform objects it is given: what the application
// object's InitInstance does.
#pragma once

#include "platform/orvalin_platform.h"

namespace orvalin {

// Builds the application object, its time client and the main window, and runs the
// window modally for the life of the program. Returns once the window has closed and its
// shutdown has run (the receive thread joined, the port and the trace file closed) and
// the time-sync worker, if it was started, has been stopped (joined, or after
// TimeSyncWorker::kStopWait left to end by itself). The modal result
// is not looked at.
void InitInstance(const OrvalinPlatform& platform);

}  // namespace orvalin
