// SIGINT, SIGTERM and SIGHUP end the program the way the close box does: every open
// window is closed, innermost modal first, so each dialog runs its own shutdown before
// its modal run returns. The handler only writes the signal number into a socket; the
// closing happens on the user-interface thread when the event loop reads it.
#pragma once

#include <QSocketNotifier>
#include <csignal>
#include <memory>

namespace orvalin::qt {

class SignalShutdown {
 public:
  // On the user-interface thread, once the QApplication exists. One at a time: a second
  // instance installs nothing (Installed() is false).
  SignalShutdown();
  // Puts the handlers back as they were.
  ~SignalShutdown();
  SignalShutdown(const SignalShutdown&) = delete;
  SignalShutdown& operator=(const SignalShutdown&) = delete;

  bool Installed() const { return installed_; }

 private:
  void OnReadable();

  bool installed_ = false;
  int sockets_[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_[3] = {};
};

}  // namespace orvalin::qt
