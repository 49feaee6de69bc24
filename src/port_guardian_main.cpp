// orvalin-port-guardian PROGRAM-PID: started by the program with its serial port
// (platform/posix/port_guardian.h), never by hand. Descriptor 3 carries the program's
// messages, 4 is the port. When the program dies keyed, it writes the stop bytes to the
// port, says so on standard error, and ends; it ends silently when the program closes the
// port in order.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/port_guardian.h"
#include "platform/posix/port_guardian_watch.h"

namespace {

// The death signal asked of the kernel. Linux sends it when the thread that started the
// guardian ends, which may be before the process does; the watch therefore only takes it
// as a cue to check whether the parent has changed.
constexpr int kDeathSignal = SIGUSR1;

extern "C" void Interrupted(int) {}

// The terminal's keys and a hang-up reach the whole foreground process group. The program
// turns those into its orderly close, which ends the guardian with a quit message; the
// guardian itself must outlive them to cover a program that does not get that far.
void IgnoreTerminalSignals() {
  for (const int number : {SIGINT, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
    signal(number, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvalin::posix;
  char* end = nullptr;
  const long program = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
  if (argc != 2 || *end != '\0' || program <= 1) {
    std::fprintf(stderr, "orvalin-port-guardian: started by orvalin with its serial port only\n");
    return 2;
  }
  IgnoreTerminalSignals();
  sigset_t death;
  sigemptyset(&death);
  sigaddset(&death, kDeathSignal);
  sigset_t wait_mask;
  sigprocmask(SIG_BLOCK, &death, &wait_mask);  // unblocked only inside the wait
  sigdelset(&wait_mask, kDeathSignal);
  struct sigaction on_death = {};
  on_death.sa_handler = Interrupted;
  sigemptyset(&on_death.sa_mask);
  sigaction(kDeathSignal, &on_death, nullptr);
  // A second line beside the end of the pipe; set before the watch's first parent check,
  // so that a program that died before this call is seen there.
  (void)prctl(PR_SET_PDEATHSIG, kDeathSignal);

  const GuardianOutcome outcome =
      WatchOverPort(kGuardianMessagesFd, kGuardianPortFd, static_cast<pid_t>(program), wait_mask);
  if (outcome != GuardianOutcome::kQuit && outcome != GuardianOutcome::kProgramGoneIdle)
    std::fprintf(stderr, "orvalin-port-guardian: %s\n", DescribeGuardianOutcome(outcome));
  return outcome == GuardianOutcome::kStopNotWritten || outcome == GuardianOutcome::kBadMessage ? 1
                                                                                                : 0;
}
