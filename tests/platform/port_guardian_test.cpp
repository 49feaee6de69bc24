// The port guardian: its messages read in any pieces, its watch on a pipe and a
// pseudo-terminal (the test is the K3 on the master side), and the real
// orvalin-port-guardian started with a port: it writes the stop bytes when the process that
// opened the port dies keyed, however it dies, and never while that process lives.
#include "platform/posix/port_guardian.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/port_guardian_messages.h"
#include "platform/posix/port_guardian_watch.h"
#include "platform/posix/serial_port_posix.h"

namespace orvalin::posix {
namespace {

using std::chrono::milliseconds;

struct MessageCase {
  const char* name;
  std::vector<std::string> pieces;
  std::string stop_bytes;
  bool quit;
  bool malformed;
};

const MessageCase kMessageCases[] = {
    {"nothing yet", {}, "", false, false},
    {"keyed", {KeyedMessage("RX;")}, "RX;", false, false},
    {"keyed, byte by byte", {"\x03", "R", "X", ";"}, "RX;", false, false},
    {"half a message keeps the last whole one",
     {KeyedMessage("RX;"), "\x03R"},
     "RX;",
     false,
     false},
    {"released", {KeyedMessage("RX;"), KeyedMessage("")}, "", false, false},
    {"two in one piece", {KeyedMessage("RX;") + KeyedMessage("RX;RX;")}, "RX;RX;", false, false},
    {"cut to the longest gasp",
     {KeyedMessage(std::string(40, 'x'))},
     std::string(kMaxDyingGasp, 'x'),
     false,
     false},
    {"quit", {KeyedMessage("RX;"), QuitMessage()}, "RX;", true, false},
    {"nothing counts after quit", {QuitMessage() + KeyedMessage("TX;")}, "", true, false},
    {"a length no gasp has", {std::string(1, '\x21')}, "", false, true},
};

TEST(GuardianMessages, ReadInAnyPieces) {
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(c.name);
    GuardianMessages messages;
    for (const std::string& piece : c.pieces)
      messages.Feed(piece);
    EXPECT_EQ(messages.StopBytes(), c.stop_bytes);
    EXPECT_EQ(messages.QuitSeen(), c.quit);
    EXPECT_EQ(messages.Malformed(), c.malformed);
  }
}

// A pseudo-terminal in raw mode: the slave is the port, the test reads the master.
struct Line {
  Line() {
    termios raw{};
    cfmakeraw(&raw);
    EXPECT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    fcntl(slave, F_SETFL, O_NONBLOCK);
  }
  ~Line() {
    close(master);
    if (slave >= 0)
      close(slave);
  }
  // What the K3 receives within `wait`.
  std::string Received(milliseconds wait) const {
    std::string got;
    pollfd readable{master, POLLIN, 0};
    while (poll(&readable, 1, static_cast<int>(wait.count())) > 0) {
      char buffer[64];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0)
        break;
      got.append(buffer, static_cast<std::size_t>(n));
      wait = milliseconds(50);  // the rest of a burst
    }
    return got;
  }
  int master = -1;
  int slave = -1;
};

struct WatchCase {
  const char* name;
  std::vector<std::string> messages;
  bool close_pipe;  // the program's end goes, as at its death
  GuardianOutcome outcome;
  std::string k3_receives;
};

const WatchCase kWatchCases[] = {
    {"dies keyed", {KeyedMessage("RX;")}, true, GuardianOutcome::kStopWritten, "RX;"},
    {"dies released",
     {KeyedMessage("RX;"), KeyedMessage("")},
     true,
     GuardianOutcome::kProgramGoneIdle,
     ""},
    {"dies before any message", {}, true, GuardianOutcome::kProgramGoneIdle, ""},
    {"dies keyed again after a release",
     {KeyedMessage("RX;"), KeyedMessage(""), KeyedMessage("RX;")},
     true,
     GuardianOutcome::kStopWritten,
     "RX;"},
    {"closes the port keyed, in order",
     {KeyedMessage("RX;"), QuitMessage()},
     false,
     GuardianOutcome::kQuit,
     ""},
    {"unreadable stream", {KeyedMessage("RX;"), "\x40"}, false, GuardianOutcome::kBadMessage, ""},
};

TEST(WatchOverPort, WritesOnlyWhenTheProgramDiesKeyed) {
  for (const WatchCase& c : kWatchCases) {
    SCOPED_TRACE(c.name);
    Line line;
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    // Its parent is the test's parent, which stays: only the pipe tells.
    auto watch = std::async(std::launch::async,
                            [&] { return WatchOverPort(ends[0], line.slave, getppid(), mask); });
    for (const std::string& message : c.messages)
      ASSERT_EQ(write(ends[1], message.data(), message.size()),
                static_cast<ssize_t>(message.size()));
    EXPECT_EQ(line.Received(milliseconds(100)), "") << "nothing while the program lives";
    if (c.close_pipe)
      close(ends[1]);
    ASSERT_EQ(watch.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(watch.get(), c.outcome);
    EXPECT_EQ(line.Received(milliseconds(100)), c.k3_receives);
    close(ends[0]);
    if (!c.close_pipe)
      close(ends[1]);
  }
}

// The real guardian, started as the program starts it.
const std::string kGuardian = ORVALIN_PORT_GUARDIAN;

std::set<int> DescriptorsOf(pid_t pid) {
  std::set<int> numbers;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    numbers.insert(std::stoi(entry.path().filename().string()));
  return numbers;
}

bool Reaped(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(PortGuardian, HoldsOnlyThePortAndThePipeAndWritesNothingWhileTheProgramLives) {
  Line line;
  PortGuardian guardian(kGuardian);
  EXPECT_EQ(guardian.Start(line.slave).find("port guardian "), 0u);
  ASSERT_TRUE(guardian.Running());
  const pid_t pid = guardian.Pid();
  std::this_thread::sleep_for(milliseconds(100));  // past its exec
  EXPECT_EQ(DescriptorsOf(pid), (std::set<int>{0, 1, 2, kGuardianMessagesFd, kGuardianPortFd}));
  guardian.Arm("RX;");
  guardian.Arm("");
  guardian.Arm("RX;");
  EXPECT_EQ(line.Received(milliseconds(100)), "");
  guardian.Stop();
  EXPECT_FALSE(guardian.Running());
  EXPECT_TRUE(Reaped(pid)) << "no zombie left";
  EXPECT_EQ(line.Received(milliseconds(100)), "") << "an orderly close writes nothing";
}

TEST(PortGuardian, WithoutAnExecutableThePortSaysWhatThatMeans) {
  Line line;
  PortGuardian none("");
  EXPECT_EQ(none.Start(line.slave),
            "no port guardian installed: a kill -9 of the program would leave the transmitter keyed");
  PortGuardian missing("/nonexistent/orvalin-port-guardian");
  EXPECT_EQ(missing.Start(line.slave).find("no port guardian (/nonexistent/"), 0u);
  EXPECT_FALSE(missing.Running());
}

enum class Death { kSigkill, kExitWithoutClose, kOrderlyClose };

struct DeathCase {
  const char* name;
  Death death;
  bool keyed;
  std::string k3_receives;
};

const DeathCase kDeathCases[] = {
    {"SIGKILL keyed", Death::kSigkill, true, "RX;"},
    {"SIGKILL released", Death::kSigkill, false, ""},
    {"exit without closing the port, keyed", Death::kExitWithoutClose, true, "RX;"},
    {"orderly close keyed", Death::kOrderlyClose, true, ""},
};

// The program is a child that opens the port with its guardian, keys, and dies; the
// guardian outlives it.
TEST(PortGuardian, SendsTheStopBytesWhenTheProgramDiesKeyed) {
  for (const DeathCase& c : kDeathCases) {
    SCOPED_TRACE(c.name);
    Line line;
    char slave_path[64];
    ASSERT_EQ(ttyname_r(line.slave, slave_path, sizeof slave_path), 0);
    close(line.slave);
    line.slave = -1;
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      SerialPortPosix port(kGuardian);
      if (!port.Open(slave_path, 38400))
        _exit(3);
      if (c.keyed)
        port.SetDyingGasp("RX;");
      if (c.death == Death::kOrderlyClose)
        port.Close();
      (void)!write(ready[1], "k", 1);
      (void)!read(go[0], &slave_path, 1);  // killed here, or told to exit
      _exit(0);                            // no destructors: the port is never closed
    }
    close(ready[1]);
    close(go[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child opened the port";
    close(ready[0]);
    EXPECT_EQ(line.Received(milliseconds(100)), "") << "nothing while the program lives";
    const auto killed = std::chrono::steady_clock::now();
    if (c.death == Death::kSigkill)
      kill(program, SIGKILL);
    else
      EXPECT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    const std::string received = line.Received(milliseconds(500));
    EXPECT_EQ(received, c.k3_receives);
    if (!c.k3_receives.empty()) {
      EXPECT_LT(std::chrono::steady_clock::now() - killed, milliseconds(1000));
    }
  }
}

}  // namespace
}  // namespace orvalin::posix
