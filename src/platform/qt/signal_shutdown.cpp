#include "platform/qt/signal_shutdown.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <cerrno>

namespace orvalin::qt {

namespace {

constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// The write end for the handler; -1 while no instance is installed.
std::atomic<int> g_signal_socket{-1};

extern "C" void WriteSignalNumber(int signal_number) {
  const int saved_errno = errno;
  const int fd = g_signal_socket.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    // A full socket means a close is already on its way; losing this byte is harmless.
    (void)!write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

SignalShutdown::SignalShutdown() {
  if (g_signal_socket.load() >= 0)
    return;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0)
    return;
  g_signal_socket.store(sockets_[1]);
  notifier_ = std::make_unique<QSocketNotifier>(sockets_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { OnReadable(); });

  struct sigaction action = {};
  action.sa_handler = WriteSignalNumber;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i)
    sigaction(kSignals[i], &action, &previous_[i]);
  installed_ = true;
}

SignalShutdown::~SignalShutdown() {
  if (!installed_)
    return;
  for (int i = 0; i < 3; ++i)
    sigaction(kSignals[i], &previous_[i], nullptr);
  g_signal_socket.store(-1);
  notifier_.reset();
  close(sockets_[0]);
  close(sockets_[1]);
}

void SignalShutdown::OnReadable() {
  unsigned char bytes[16];
  bool signalled = false;
  while (read(sockets_[0], bytes, sizeof bytes) > 0)
    signalled = true;
  if (signalled)
    QApplication::closeAllWindows();
}

}  // namespace orvalin::qt
