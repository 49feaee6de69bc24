// The port guardian's one loop (the orvalin-port-guardian program runs it): it reads the
// program's messages (port_guardian_messages.h) until the program ends, and then writes the
// stop bytes to the port if the program died keyed. It knows the program has died when
//   - the message pipe reaches its end without a quit message: the kernel closed the
//     program's end, which happens however the process ends (SIGKILL, the OOM killer, a
//     crash, exit without closing the port); or
//   - a signal interrupts the wait and the guardian's parent is no longer `program` (the
//     death signal the guardian asked for with PR_SET_PDEATHSIG), for the case where some
//     other process still holds the program's end of the pipe.
// It never writes otherwise, so nothing reaches the port while the program lives.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>

namespace orvalin::posix {

enum class GuardianOutcome {
  kQuit,             // the program closed the port in order; nothing written
  kProgramGoneIdle,  // the program died released; nothing to write
  kStopWritten,      // the program died keyed; the stop bytes went to the port
  kStopNotWritten,   // the program died keyed; the port refused them or had no room
  kBadMessage,       // a stream it cannot read; ends without writing
};

// How long the guardian waits for room on the line for the stop bytes.
inline constexpr std::chrono::milliseconds kGuardianWriteDeadline{1000};

// Reads `messages` (blocking) until one of the outcomes. `port` is the serial line (may be
// non-blocking); `program` is the process whose death it watches; `wait_mask` is the signal
// mask during the wait (the death signal unblocked there only, so that it cannot slip in
// between the parent check and the wait).
GuardianOutcome WatchOverPort(int messages, int port, pid_t program, const sigset_t& wait_mask);

// Words for the guardian's one line on standard error.
const char* DescribeGuardianOutcome(GuardianOutcome outcome);

}  // namespace orvalin::posix
