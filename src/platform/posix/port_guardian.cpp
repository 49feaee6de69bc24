#include "platform/posix/port_guardian.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/posix/port_guardian_messages.h"

namespace orvalin::posix {

namespace {

// Above the guardian's own numbers, so that placing one cannot overwrite the other.
constexpr int kFirstSpareFd = 10;

int SpareCopy(int fd) {
  return fcntl(fd, F_DUPFD_CLOEXEC, kFirstSpareFd);
}

std::string SystemText(int error_number) {
  return std::error_code(error_number, std::generic_category()).message();
}

// The guardian's environment: of the program's descriptors only the port and the pipe,
// and standard error for its one line after the program has gone (standard input and
// output are /dev/null); every signal at its default and none blocked (it sets up its
// own); no variables.
int Spawn(const std::string& program, int messages, int port, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, messages, kGuardianMessagesFd);
  posix_spawn_file_actions_adddup2(&actions, port, kGuardianPortFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kGuardianPortFd + 1);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string parent = std::to_string(getpid());
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(parent.c_str()),
                        nullptr};
  char* const envp[] = {nullptr};
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace

std::string GuardianOfProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || self.empty())
    return {};
  const std::filesystem::path folder = self.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / "orvalin-port-guardian",
        folder.parent_path() / "libexec" / "orvalin" / "orvalin-port-guardian"}) {
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return {};
}

std::string PortGuardian::Start(int port_fd) {
  Stop();
  constexpr const char* kWithout = "a kill -9 of the program would leave the transmitter keyed";
  if (program_.empty())
    return std::string("no port guardian installed: ") + kWithout;
  int ends[2];
  // A socket pair rather than pipe(2): a message to a guardian that has gone fails with
  // EPIPE under MSG_NOSIGNAL instead of raising SIGPIPE.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return "no port guardian (" + SystemText(errno) + "): " + kWithout;
  const int messages = SpareCopy(ends[1]);
  const int port = SpareCopy(port_fd);
  close(ends[1]);
  int result = (messages < 0 || port < 0) ? errno : 0;
  pid_t pid = -1;
  if (result == 0)
    result = Spawn(program_, messages, port, pid);
  if (messages >= 0)
    close(messages);
  if (port >= 0)
    close(port);
  if (result != 0) {
    close(ends[0]);
    return "no port guardian (" + program_ + ": " + SystemText(result) + "): " + kWithout;
  }
  (void)shutdown(ends[0], SHUT_RD);  // the guardian never answers
  pipe_ = ends[0];
  pid_ = pid;
  return "port guardian " + std::to_string(pid) + " watches the line";
}

void PortGuardian::Arm(std::string_view stop_bytes) {
  Send(KeyedMessage(stop_bytes));
}

void PortGuardian::Send(const std::string& message) {
  if (pipe_ < 0)
    return;
  // At most 33 bytes, taken whole or not at all by a stream socket with room; a guardian
  // that has died says EPIPE, and Stop reaps it.
  (void)send(pipe_, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void PortGuardian::Stop() {
  if (pipe_ < 0 && pid_ <= 0)
    return;
  Send(QuitMessage());
  if (pipe_ >= 0)
    close(pipe_);
  pipe_ = -1;
  if (pid_ <= 0)
    return;
  // It ends as soon as it reads the quit message; it holds the line (and the port's lock)
  // until then, so the port must not be opened again before it has gone.
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardianStopWaitMs);
  for (;;) {
    const pid_t reaped = waitpid(pid_, nullptr, WNOHANG);
    if (reaped == pid_ || (reaped < 0 && errno != EINTR))
      break;  // ended, or not ours to wait for (SIGCHLD ignored)
    if (std::chrono::steady_clock::now() > give_up) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = -1;
}

}  // namespace orvalin::posix
