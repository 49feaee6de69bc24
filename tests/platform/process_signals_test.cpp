// A crash does not leave the transmitter keyed: a process that dies of a fatal signal
// while its port holds a dying gasp writes it to the line, then dies of that same signal.
// Each case runs in a child process that opens the port on a pseudo-terminal, keys and
// dies; the test, on the master side, is the K3. And a write into a pipe whose reader has
// gone fails instead of ending the process.
#include "platform/posix/process_signals.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/serial_port_posix.h"

namespace orvalin::posix {
namespace {

using std::chrono::milliseconds;

constexpr int kChildCouldNotOpen = 3;
constexpr int kChildSurvived = 4;

enum class Gasp { kArmed, kCleared, kPortClosed };

struct FatalCase {
  const char* name;
  int signal;
  Gasp gasp;
  std::string k3_receives;
};

void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.name;
}

// The child: only what the program does, then the signal.
[[noreturn]] void KeyAndDie(const std::string& port_path, const FatalCase& c) {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  SendDyingGaspOnFatalSignals();
  SerialPortPosix port;
  if (!port.Open(port_path, 38400))
    _exit(kChildCouldNotOpen);
  port.Write("TX;", milliseconds(500));
  port.SetDyingGasp("RX;");
  if (c.gasp == Gasp::kCleared)
    port.SetDyingGasp({});
  if (c.gasp == Gasp::kPortClosed)
    port.Close();
  raise(c.signal);
  _exit(kChildSurvived);
}

// What the K3 side receives until `want` bytes have come or `patience` has passed.
std::string Received(PseudoTerminal& k3, std::size_t want, milliseconds patience) {
  std::mutex mutex;
  std::string got;
  std::thread reader([&] {
    char buffer[64];
    for (;;) {
      const ReadResult r = k3.Read(buffer);
      if (r.status != ReadStatus::kData)
        return;
      std::lock_guard lock(mutex);
      got.append(buffer, r.count);
      if (got.size() >= want)
        return;
    }
  });
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < give_up) {
    {
      std::lock_guard lock(mutex);
      if (got.size() >= want)
        break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  k3.Wake();
  reader.join();
  return got;
}

class FatalSignal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalSignal, WritesTheArmedGaspThenDiesOfTheSignal) {
  const FatalCase& c = GetParam();
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    KeyAndDie(k3.SlavePath(), c);

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), c.signal);
  // Generous when the gasp is due; otherwise a short wait for a byte more than expected
  // shows that none comes.
  const bool due = c.gasp == Gasp::kArmed;
  EXPECT_EQ(Received(k3, c.k3_receives.size() + (due ? 0 : 1), milliseconds(due ? 10000 : 300)),
            c.k3_receives);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalSignal,
    ::testing::Values(FatalCase{"Segv", SIGSEGV, Gasp::kArmed, "TX;RX;"},
                      FatalCase{"Bus", SIGBUS, Gasp::kArmed, "TX;RX;"},
                      FatalCase{"Abort", SIGABRT, Gasp::kArmed, "TX;RX;"},
                      FatalCase{"Fpe", SIGFPE, Gasp::kArmed, "TX;RX;"},
                      FatalCase{"Ill", SIGILL, Gasp::kArmed, "TX;RX;"},
                      FatalCase{"Quit", SIGQUIT, Gasp::kArmed, "TX;RX;"},
                      FatalCase{"GaspClearedBeforeTheCrash", SIGSEGV, Gasp::kCleared, "TX;"},
                      FatalCase{"PortClosedBeforeTheCrash", SIGSEGV, Gasp::kPortClosed, "TX;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenPipe, AWriteIntoAPipeWithoutReaderFailsAndTheProcessGoesOn) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreBrokenPipe();
    int ends[2];
    if (pipe(ends) != 0)
      _exit(kChildCouldNotOpen);
    close(ends[0]);
    const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
    _exit(failed ? 0 : kChildSurvived);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace orvalin::posix
