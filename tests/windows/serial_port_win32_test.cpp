// The COM port against a pseudo-terminal mapped as a Wine COM port by serial_over_pty.py,
// which echoes what is written: held exclusively, bytes both ways, a wake ends a blocked
// read, and a missing port is refused.
#include "platform/win32/serial_port_win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/win32/port_locator_win32.h"

namespace orvalin::win32 {
namespace {

using std::chrono::milliseconds;

class SerialPortWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* com = std::getenv("ORVALIN_TEST_COM");
    if (com == nullptr)
      GTEST_SKIP() << "run through serial_over_pty.py";
    device_ = "\\\\.\\" + std::string(com);
  }
  // Reads until `want` bytes have come or the port says otherwise.
  static std::string ReadBytes(SerialPortWin32& port, std::size_t want) {
    std::string got;
    char buffer[64];
    while (got.size() < want) {
      const ReadResult result = port.Read(buffer);
      if (result.status != ReadStatus::kData)
        break;
      got.append(buffer, result.count);
    }
    return got;
  }
  std::string device_;
};

TEST_F(SerialPortWin32Test, BytesBothWaysOnAnExclusivePort) {
  SerialPortWin32 port;
  ASSERT_TRUE(port.Open(device_, 38400));
  EXPECT_TRUE(port.IsOpen());
  SerialPortWin32 second;
  EXPECT_FALSE(second.Open(device_, 38400)) << "held by the first";

  ASSERT_TRUE(port.Write("FA00001296100;", milliseconds(1000)));
  EXPECT_EQ(ReadBytes(port, 14), "FA00001296100;");
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(second.Open(device_, 9600)) << "free once closed";
}

TEST_F(SerialPortWin32Test, AWakeEndsABlockedReadAndCountsWhenEarly) {
  SerialPortWin32 port;
  ASSERT_TRUE(port.Open(device_, 38400));
  std::thread waker([&] {
    std::this_thread::sleep_for(milliseconds(200));
    port.Wake();
  });
  char buffer[16];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kWoken);
  waker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

  port.Wake();  // before the read: that read returns at once
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kWoken);
}

TEST_F(SerialPortWin32Test, AMissingPortOrABadSpeedIsRefused) {
  SerialPortWin32 port;
  PortLocatorWin32 ports;
  EXPECT_FALSE(port.Open(ports.DevicePath(200), 38400));
  EXPECT_FALSE(port.Open("", 38400));
  EXPECT_FALSE(port.Open(device_, 0));
  EXPECT_FALSE(port.IsOpen());
  char buffer[4];
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kGone);
  EXPECT_FALSE(port.Write("RX;", milliseconds(100)));
  EXPECT_EQ(ports.DevicePath(12), "\\\\.\\COM12");
  EXPECT_EQ(ports.DevicePath(0), "");
  EXPECT_EQ(ports.Describe(200), "\u2192 COM200 (missing)");
}

}  // namespace
}  // namespace orvalin::win32
