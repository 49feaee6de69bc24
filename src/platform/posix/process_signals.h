// What the process does on the signals that would otherwise end it behind the program's
// back (SIGINT, SIGTERM and SIGHUP close the window instead: platform/qt/signal_shutdown.h).
//
// - SIGPIPE is ignored: a write into a pipe or FIFO whose reader has gone (an ALSA `file`
//   PCM feeding a program that exited) fails with EPIPE, which the writer reports, instead
//   of ending the process with the transmitter keyed.
// - A fatal signal (a crash: SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, and the other
//   signals listed in the .cpp whose default action ends the process) first writes the
//   port's dying gasp (SerialPort::SetDyingGasp), when one is armed, then ends the process
//   by the same signal with its default action (a core dump where the system makes one).
//   The handler only loads an atomic descriptor and calls write(2) once: it is
//   async-signal-safe, takes no lock and never waits for room on the line.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvalin::posix {

// Longest dying gasp kept; longer ones are cut to it. A command or two.
inline constexpr std::size_t kMaxDyingGasp = 32;

// Once, at the start of main, before any other thread exists.
void IgnoreBrokenPipe();
// Once, at the start of main. Also gives the calling thread an alternate signal stack, so
// that a stack overflow there still writes the gasp.
void SendDyingGaspOnFatalSignals();

// From the port that owns `fd` (one thread at a time): from now on a fatal signal writes
// `bytes` to `fd`. Replaces any gasp armed before, for any descriptor.
void ArmDyingGasp(int fd, std::string_view bytes);
// Clears the gasp if it is armed for `fd`; before `fd` is closed, so that a crash never
// writes into a descriptor that has been reused for something else.
void DisarmDyingGasp(int fd);

}  // namespace orvalin::posix
