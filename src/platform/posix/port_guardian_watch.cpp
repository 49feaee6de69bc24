#include "platform/posix/port_guardian_watch.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "platform/posix/port_guardian_messages.h"

namespace orvalin::posix {

namespace {

bool WriteAll(int port, std::string_view bytes) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + kGuardianWriteDeadline;
  while (!bytes.empty()) {
    const ssize_t written = write(port, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR)
      return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
    if (left <= 0)
      return false;
    pollfd room{port, POLLOUT, 0};
    (void)poll(&room, 1, static_cast<int>(left));
  }
  return true;
}

GuardianOutcome ProgramGone(int port, std::string_view stop_bytes) {
  if (stop_bytes.empty())
    return GuardianOutcome::kProgramGoneIdle;
  return WriteAll(port, stop_bytes) ? GuardianOutcome::kStopWritten
                                    : GuardianOutcome::kStopNotWritten;
}

}  // namespace

GuardianOutcome WatchOverPort(int messages, int port, pid_t program, const sigset_t& wait_mask) {
  GuardianMessages read_so_far;
  std::array<char, 256> buffer{};
  for (;;) {
    if (getppid() != program)
      return ProgramGone(port, read_so_far.StopBytes());
    pollfd readable{messages, POLLIN, 0};
    if (ppoll(&readable, 1, nullptr, &wait_mask) < 0) {
      if (errno == EINTR)
        continue;  // the death signal, or another: the parent check above decides
      return GuardianOutcome::kBadMessage;
    }
    const ssize_t got = read(messages, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN)
        continue;
      return ProgramGone(port, read_so_far.StopBytes());  // ECONNRESET: its end is gone
    }
    if (got == 0)
      return ProgramGone(port, read_so_far.StopBytes());
    read_so_far.Feed(std::span<const char>(buffer.data(), static_cast<std::size_t>(got)));
    if (read_so_far.QuitSeen())
      return GuardianOutcome::kQuit;
    if (read_so_far.Malformed())
      return GuardianOutcome::kBadMessage;
  }
}

const char* DescribeGuardianOutcome(GuardianOutcome outcome) {
  switch (outcome) {
    case GuardianOutcome::kQuit:
      return "the program closed the port";
    case GuardianOutcome::kProgramGoneIdle:
      return "the program ended with the transmitter released";
    case GuardianOutcome::kStopWritten:
      return "the program ended with the transmitter keyed: the stop sequence was sent";
    case GuardianOutcome::kStopNotWritten:
      return "the program ended with the transmitter keyed: the port did not take the stop "
             "sequence";
    case GuardianOutcome::kBadMessage:
      return "unreadable message from the program; ended without writing";
  }
  return "";
}

}  // namespace orvalin::posix
