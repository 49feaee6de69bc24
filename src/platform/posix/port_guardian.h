// The program's side of the port guardian: a small process (orvalin-port-guardian) started
// with the serial port, which holds a duplicate of the port's descriptor and is told, over
// a socket pair used as a one-way pipe, whenever the transmitter is keyed (with the bytes
// that release it) or released. If the program dies while keyed, by any means, including
// SIGKILL and the OOM killer that no signal handler sees, the guardian writes those bytes
// and ends (port_guardian_watch.h says how it notices). It never writes while the program
// lives; an orderly Stop tells it to end without writing and waits for it, so that it is
// never left as a zombie and has let go of the line before the port is opened again.
//
// Why a separate executable started by posix_spawn, and not a fork() of this process: the
// program has threads (Qt's, the receive thread, the sound thread) by the time a port
// opens, and the child of a fork() of such a process may only make async-signal-safe calls
// until it execs. A tiny program is also a few hundred kilobytes of resident memory where a
// forked copy would share, and be charged by the OOM killer for, the whole program's.
// glibc's posix_spawn uses a vfork-like clone, safe from a threaded process, and its file
// actions leave the guardian exactly two descriptors: 3, the message pipe, and 4, the port.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

namespace orvalin::posix {

// How long Stop waits for the guardian to end by itself before it kills it.
inline constexpr int kGuardianStopWaitMs = 500;

// Descriptor numbers inside the guardian.
inline constexpr int kGuardianMessagesFd = 3;
inline constexpr int kGuardianPortFd = 4;

// orvalin-port-guardian for the running program (/proc/self/exe): beside it, as in the build
// tree, or else in ../libexec/orvalin, as installed; empty when neither holds it.
std::string GuardianOfProgram();

class PortGuardian {
 public:
  // `program`: the guardian executable; empty, the port goes without a guardian.
  explicit PortGuardian(std::string program) : program_(std::move(program)) {}
  ~PortGuardian() { Stop(); }
  PortGuardian(const PortGuardian&) = delete;
  PortGuardian& operator=(const PortGuardian&) = delete;

  // Stops any guardian, then starts one over `port_fd`, released. Returns what the CAT
  // trace should say: that a guardian watches the port, or why none does (no executable
  // named, it could not be started) and what that means.
  std::string Start(int port_fd);
  // Keyed with `stop_bytes` (cut to kMaxDyingGasp), or released when empty. Never waits:
  // a message that finds the pipe full or the guardian gone is lost, and the dying gasp
  // remains the first line.
  void Arm(std::string_view stop_bytes);
  // Tells the guardian to end without writing, and reaps it (at most kGuardianStopWaitMs,
  // then SIGKILL). Before the port's descriptor is closed.
  void Stop();
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  void Send(const std::string& message);

  std::string program_;
  int pipe_ = -1;
  pid_t pid_ = -1;
};

}  // namespace orvalin::posix
