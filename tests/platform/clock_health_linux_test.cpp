#include "platform/linux/clock_health_linux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvalin::posix {
namespace {

namespace fs = std::filesystem;

// A /proc and a /run of the test's own, with the processes it puts there.
class ServiceFolders : public ::testing::Test {
 protected:
  ServiceFolders() {
    root_ = fs::temp_directory_path() / ("orvalin-clock-" + std::to_string(getpid()));
    fs::create_directories(root_ / "proc");
    fs::create_directories(root_ / "run");
  }
  ~ServiceFolders() override { fs::remove_all(root_); }
  void Process(const std::string& pid, const std::string& name) {
    fs::create_directories(root_ / "proc" / pid);
    std::ofstream(root_ / "proc" / pid / "comm") << name << "\n";
  }
  posix::ClockHealthLinux Health() const {
    return posix::ClockHealthLinux((root_ / "proc").string(), (root_ / "run").string());
  }
  fs::path root_;
};

TEST_F(ServiceFolders, FindsTheServiceThatKeepsTheClock) {
  Process("1", "systemd");
  Process("self", "chronyd");  // not a process number: not looked at
  EXPECT_EQ(Health().FindService(), "");
  Process("812", "chronyd");
  EXPECT_EQ(Health().FindService(), "chrony");
}

TEST_F(ServiceFolders, TimesyncdByItsFlagFileOrItsProcess) {
  Process("433", "systemd-timesyn");  // the kernel cuts the name at 15 characters
  EXPECT_EQ(Health().FindService(), "systemd-timesyncd");
  fs::remove_all(root_ / "proc" / "433");
  fs::create_directories(root_ / "run" / "systemd" / "timesync");
  std::ofstream(root_ / "run" / "systemd" / "timesync" / "synchronized");
  EXPECT_EQ(Health().FindService(), "systemd-timesyncd");
}

// One reader, as the clock watch keeps it: the service found is checked alone and, once
// gone, looked for at once; without one, /proc is scanned only every kScanEvery reads.
TEST_F(ServiceFolders, ARepeatedReadFollowsTheServiceAndScansSeldomWithoutOne) {
  const ClockHealthLinux health = Health();
  Process("812", "chronyd");
  EXPECT_EQ(health.FindService(), "chrony");
  fs::remove_all(root_ / "proc" / "812");
  Process("900", "ntpd");
  EXPECT_EQ(health.FindService(), "ntpd");
  fs::remove_all(root_ / "proc" / "900");
  EXPECT_EQ(health.FindService(), "");
  Process("950", "chronyd");
  int reads = 1;
  while (health.FindService().empty() && reads < 100)
    ++reads;
  EXPECT_EQ(reads, ClockHealthLinux::kScanEvery);
}

// The kernel always answers a read; what it says depends on the machine.
TEST(ClockHealthLinux, TheKernelAnswersARead) {
  const ClockHealthReading reading = posix::ClockHealthLinux().Read();
  EXPECT_TRUE(reading.known);
  EXPECT_GE(reading.estimated_error_us, 0);
}

}  // namespace
}  // namespace orvalin::posix
