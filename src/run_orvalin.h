// The program's run on the real platform objects: the Qt application, the platform layers
// and InitInstance. The orvalin program runs it as it is; the developer's orvalin-probe
// (tools/probe) runs it with its start-up aids attached.
#pragma once

#include <functional>
#include <memory>

#include "platform/qt/qt_dialog_runner.h"

namespace orvalin {

// Called once the Qt application exists and before any window opens, with the runner that
// shows every dialog. What it returns (the aids it attached) is kept until the run has ended.
using ProbeHook = std::function<std::shared_ptr<void>(qt::QtDialogRunner& runner)>;

// Runs the program until its main window has closed and its shutdown has run; returns the
// exit status. Qt takes the options it knows out of `argc` and `argv` (main's, or ones that
// stay valid until the call returns).
int RunOrvalin(int& argc, char** argv, const ProbeHook& probe = nullptr);

}  // namespace orvalin
