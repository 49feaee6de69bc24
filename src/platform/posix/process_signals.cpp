#include "platform/posix/process_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace orvalin::posix {

namespace {

// Every signal whose default action ends the process and that the program does not handle
// otherwise. Not here: SIGKILL (cannot be caught), SIGINT, SIGTERM and SIGHUP (the orderly
// close), SIGPIPE (ignored), SIGPROF (profilers install their own handler).
constexpr int kFatalSignals[] = {
    SIGSEGV, SIGBUS,  SIGABRT, SIGFPE,    SIGILL, SIGSYS, SIGTRAP,  // faults
    SIGQUIT,                                                        // the quit key
    SIGXCPU, SIGXFSZ,                                               // resource limits
    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,  // nobody in the program sends these
};

static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "the handler reads these: they must be lock-free to be async-signal-safe");

// The armed gasp: the bytes are written before the descriptor is published, and the
// descriptor is taken down before they change.
std::atomic<int> g_gasp_fd{-1};
std::atomic<std::size_t> g_gasp_size{0};
char g_gasp[kMaxDyingGasp];

// A stack for the handler, so that it runs even when the main thread's stack is exhausted.
alignas(16) char g_alternate_stack[64 * 1024];

extern "C" void WriteDyingGasp(int signal_number) {
  // Taken once: of two threads crashing together only one writes.
  const int fd = g_gasp_fd.exchange(-1);
  if (fd >= 0) {
    // A full output buffer loses the gasp: the process is dying, it cannot wait.
    (void)!write(fd, g_gasp, g_gasp_size.load());
  }
  // SA_RESETHAND has put the default action back and SA_NODEFER lets it act at once.
  raise(signal_number);
}

}  // namespace

void IgnoreBrokenPipe() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void SendDyingGaspOnFatalSignals() {
  stack_t alternate = {};
  alternate.ss_sp = g_alternate_stack;
  alternate.ss_size = sizeof g_alternate_stack;
  const bool on_alternate_stack = sigaltstack(&alternate, nullptr) == 0;

  struct sigaction action = {};
  action.sa_handler = WriteDyingGasp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | (on_alternate_stack ? SA_ONSTACK : 0);
  for (const int signal_number : kFatalSignals)
    sigaction(signal_number, &action, nullptr);
}

void ArmDyingGasp(int fd, std::string_view bytes) {
  g_gasp_fd.store(-1);
  const std::size_t size = std::min(bytes.size(), kMaxDyingGasp);
  std::memcpy(g_gasp, bytes.data(), size);
  g_gasp_size.store(size);
  if (fd >= 0 && size > 0)
    g_gasp_fd.store(fd);
}

void DisarmDyingGasp(int fd) {
  int armed = fd;
  g_gasp_fd.compare_exchange_strong(armed, -1);
}

}  // namespace orvalin::posix
