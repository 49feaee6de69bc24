#include "platform/posix/serial_port_posix.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/serial_low_latency.h"

namespace orvalin::posix {
namespace {

struct RefusedCase {
  const char* name;
  std::string device;  // "pty": a fresh pseudo-terminal's slave
  int baud;
  OpenFailure why;
};

class SerialPortRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SerialPortRefusedTest, OpenFailsAndPortStaysQuiet) {
  const RefusedCase& c = GetParam();
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  std::string device = c.device == "pty" ? k3.SlavePath() : c.device;
  const auto file = std::filesystem::temp_directory_path() / "orvalin-not-a-tty";
  if (c.device == "file") {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    device = file;
  }
  SerialPortPosix port;
  EXPECT_FALSE(port.Open(device, c.baud));
  EXPECT_EQ(port.LastOpenError().kind, c.why);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Write("KS;", std::chrono::milliseconds(100)));
  char buffer[8];
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kGone);
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialPortRefusedTest,
    ::testing::Values(
        RefusedCase{"PortAbsent", "/dev/orvalin-no-such-port", 38400, OpenFailure::kMissing},
        RefusedCase{"EmptyName", "", 38400, OpenFailure::kMissing},
        RefusedCase{"NotATerminal", "file", 38400, OpenFailure::kNotATerminal},
        RefusedCase{"SpeedWithoutTermiosCode", "pty", 12345, OpenFailure::kSpeedRefused},
        RefusedCase{"ZeroSpeed", "pty", 0, OpenFailure::kSpeedRefused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialPortPosix, SecondOpenOfSamePortIsRefused) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  SerialPortPosix first, second;
  ASSERT_TRUE(first.Open(k3.SlavePath(), 38400));
  EXPECT_FALSE(second.Open(k3.SlavePath(), 38400));
  EXPECT_EQ(second.LastOpenError().kind, OpenFailure::kBusy);
  first.Close();
  EXPECT_TRUE(second.Open(k3.SlavePath(), 38400));
  EXPECT_EQ(second.LastOpenError().kind, OpenFailure::kNone);
}

// The system's own reason comes with the failure, for the operator and the trace.
TEST(SerialPortPosix, MissingDeviceCarriesTheSystemsReason) {
  SerialPortPosix port;
  ASSERT_FALSE(port.Open("/dev/orvalin-no-such-port", 38400));
  EXPECT_EQ(port.LastOpenError().error_number, ENOENT);
  EXPECT_EQ(port.LastOpenError().system_text, std::strerror(ENOENT));
}

// A device the user may not open. Root may open anything: as root, the open is made by a
// child that has become the unprivileged user "nobody" (65534).
TEST(SerialPortPosix, DeviceWithoutPermissionIsNotPermitted) {
  constexpr uid_t kNobody = 65534;
  const auto file = std::filesystem::temp_directory_path() / "orvalin-no-permission";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::filesystem::permissions(file, std::filesystem::perms::none);
  const auto open_as_user = [&file] {
    SerialPortPosix port;
    return !port.Open(file, 38400) && port.LastOpenError().kind == OpenFailure::kNotPermitted;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(open_as_user());
  } else {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
      _exit(!dropped ? 77 : open_as_user() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::remove(file);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
      GTEST_SKIP() << "root here cannot become the user nobody to be refused";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::filesystem::remove(file);
}

TEST(OpenFailureOf, NamesEachErrnoTheOperatorCanActOn) {
  const struct {
    int error_number;
    OpenFailure kind;
  } kCases[] = {
      {ENOENT, OpenFailure::kMissing},     {ENODEV, OpenFailure::kMissing},
      {ENXIO, OpenFailure::kMissing},      {EACCES, OpenFailure::kNotPermitted},
      {EPERM, OpenFailure::kNotPermitted}, {EBUSY, OpenFailure::kBusy},
      {EWOULDBLOCK, OpenFailure::kBusy},   {ENOTTY, OpenFailure::kNotATerminal},
      {EIO, OpenFailure::kOther},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(OpenFailureOf(c.error_number), c.kind) << c.error_number;
}

// A pseudo-terminal has no serial driver settings: the port opens all the same, and says
// so for the CAT trace.
TEST(SerialPortPosix, PseudoTerminalOpensWithoutLowLatencyAndSaysSo) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  SerialPortPosix port;
  EXPECT_EQ(port.OpenNote(), "");
  ASSERT_TRUE(port.Open(k3.SlavePath(), 38400));
  EXPECT_TRUE(port.OpenNote().starts_with("serial line: the driver has no low-latency setting ("))
      << port.OpenNote();
}

TEST(DescribeLowLatency, SaysWhatTheRequestCameTo) {
  EXPECT_EQ(DescribeLowLatency({LowLatency::kSet}), "serial line: low latency on");
  EXPECT_EQ(DescribeLowLatency({LowLatency::kAlreadyOn}),
            "serial line: low latency was on already");
  EXPECT_EQ(DescribeLowLatency({LowLatency::kNoSetting, ENOTTY}),
            "serial line: the driver has no low-latency setting (" +
                std::string(std::strerror(ENOTTY)) + "), as a pseudo-terminal");
  EXPECT_EQ(DescribeLowLatency({LowLatency::kRefused, EPERM}),
            "serial line: the driver refused low latency (" + std::string(std::strerror(EPERM)) +
                "); a USB serial adapter may hold the K3's answers back (an FTDI one up to "
                "16 ms)");
  EXPECT_EQ(DescribeLowLatency({LowLatency::kIgnored}),
            "serial line: the driver did not keep low latency on; a USB serial adapter may hold "
            "the K3's answers back (an FTDI one up to 16 ms)");
}

TEST(SerialPortPosix, LineIsRaw8N2WithoutHandshake) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  // Opened before the port takes it exclusively, to look at the line it sets up.
  const int observer = open(k3.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(observer, 0);
  SerialPortPosix port;
  ASSERT_TRUE(port.Open(k3.SlavePath(), 4800));
  termios tio{};
  ASSERT_EQ(tcgetattr(observer, &tio), 0);
  close(observer);
  EXPECT_EQ(cfgetospeed(&tio), B4800);
  EXPECT_EQ(cfgetispeed(&tio), B4800);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(tio.c_cflag & (PARENB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  EXPECT_NE(tio.c_cflag & CREAD, 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST(SerialPortPosix, WritesReachTheOtherEndUnchanged) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  SerialPortPosix port;
  ASSERT_TRUE(port.Open(k3.SlavePath(), 38400));
  const std::string command = "RT0;XT0;FT0;\r\n";  // CR and LF must pass untouched
  ASSERT_TRUE(port.Write(command, std::chrono::seconds(1)));
  std::string got;
  char buffer[64];
  while (got.size() < command.size()) {
    const ReadResult r = k3.Read(buffer);
    ASSERT_EQ(r.status, ReadStatus::kData);
    got.append(buffer, r.count);
  }
  EXPECT_EQ(got, command);
}

TEST(SerialPortPosix, WakeEndsABlockedReadAndOneMadeBefore) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  SerialPortPosix port;
  ASSERT_TRUE(port.Open(k3.SlavePath(), 38400));
  char buffer[8];
  port.Wake();
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kWoken);
  std::thread waker([&] { port.Wake(); });
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kWoken);
  waker.join();
}

TEST(SerialPortPosix, WriteGivesUpAtDeadlineWhenNobodyReads) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  SerialPortPosix port;
  ASSERT_TRUE(port.Open(k3.SlavePath(), 38400));
  // The master never reads, so its queue fills and a write must stop waiting.
  const std::string block(4096, 'x');
  bool refused = false;
  for (int i = 0; i < 1000 && !refused; ++i) {
    refused = !port.Write(block, std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPortPosix, VanishedDeviceReadsGoneAndWritesFailAtOnce) {
  PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  SerialPortPosix port;
  ASSERT_TRUE(port.Open(k3.SlavePath(), 38400));
  k3.Close();
  char buffer[8];
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kGone);
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kGone);  // and again, without blocking
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Write("KS;", std::chrono::seconds(5)));
  port.Close();
}

}  // namespace
}  // namespace orvalin::posix
