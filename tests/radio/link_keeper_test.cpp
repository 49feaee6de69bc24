#include "radio/link_keeper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_port_locator.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_status_view.h"

namespace orvalin {
namespace {

using namespace std::chrono_literals;
using testing::FakeClock;
using testing::FakeEventLoop;
using testing::FakePortLocator;
using testing::FakeSerialPort;
using testing::FakeStatusView;

class RecordingEvents : public LinkEvents {
 public:
  void OnLinkLost() override { events.push_back("lost"); }
  void OnLinkBack() override { events.push_back("back"); }
  std::vector<std::string> events;
};

class LinkKeeperTest : public ::testing::Test {
 protected:
  ~LinkKeeperTest() override { keeper.Stop(); }

  std::string Link() const { return status.Latest(kLinkStatusPart); }
  // The K3 answers something, as the window hands it on.
  void Answer() { keeper.OnAnswer(); }

  FakeSerialPort port;
  FakePortLocator ports;
  FakeClock clock;
  FakeEventLoop loop;
  CatTrace trace{clock};
  LinkState link;
  CatPacer pacer{port, loop, link};
  FakeStatusView status;
  RecordingEvents events;
  LinkKeeper keeper{port, ports, clock,  loop,   trace,
                    link, pacer, status, events, [](std::unique_ptr<CatChunk>) {}};
};

// The fake port fails with each errno the system gives an open: the line says why.
TEST_F(LinkKeeperTest, FailedOpenSaysWhyFromTheErrorOfTheOpen) {
  const struct {
    int error_number;
    OpenFailure kind;
    const char* says;
  } kCases[] = {
      {ENOENT, OpenFailure::kMissing, "/dev/fake1: it does not exist (Com1 link missing)"},
      {EACCES, OpenFailure::kNotPermitted, "permission denied \u2014 add your user to the dialout"},
      {EBUSY, OpenFailure::kBusy, "is used by another program"},
      {ENOTTY, OpenFailure::kNotATerminal, "is not a serial port"},
      {0, OpenFailure::kSpeedRefused, "the speed of 38400 baud was refused"},
      {EIO, OpenFailure::kOther, "Cannot open /dev/fake1: Input/output error"},
  };
  port.open_succeeds = false;
  for (const auto& c : kCases) {
    port.open_error =
        OpenError{c.kind, c.error_number, c.error_number == EIO ? "Input/output error" : ""};
    EXPECT_FALSE(keeper.Start(1, 38400));
    EXPECT_NE(Link().find(c.says), std::string::npos) << Link();
    EXPECT_TRUE(link.LinkDown);
    EXPECT_FALSE(link.SpeedPolling.Pending());
  }
}

// The open failed at start: tried again every 2 s, and when the port opens the speed poll
// is pending again, as at the first link-up.
TEST_F(LinkKeeperTest, FailedStartIsTriedAgainEveryTwoSeconds) {
  port.open_succeeds = false;
  port.open_error = OpenError{OpenFailure::kBusy, EBUSY, "Device or resource busy"};
  ASSERT_FALSE(keeper.Start(1, 38400));
  port.opened_device.clear();
  loop.Advance(1s);
  EXPECT_EQ(port.opened_device, "") << "not before 2 s";
  loop.Advance(1s);
  EXPECT_EQ(port.opened_device, "/dev/fake1");
  port.open_succeeds = true;
  loop.Advance(2s);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.opened_baud, 38400);
  EXPECT_FALSE(link.LinkDown);
  EXPECT_TRUE(link.SpeedPolling.Pending());
  EXPECT_EQ(Link(), "Waiting for the K3 on /dev/fake1 (Com1), 38400 baud");
  EXPECT_EQ(events.events, (std::vector<std::string>{"back"}));
  Answer();
  EXPECT_EQ(Link(), "K3 on /dev/fake1 (Com1), 38400 baud, answering");
}

// The device goes: the next watch tick sees the receive thread ended, closes the port and
// says so; the same path comes back with the same speed.
TEST_F(LinkKeeperTest, VanishedDeviceIsLostAndComesBack) {
  ASSERT_TRUE(keeper.Start(1, 38400));
  Answer();
  port.Vanish();
  const int closes = port.close_count;
  for (int i = 0; i < 50 && !link.LinkDown; ++i) {
    std::this_thread::sleep_for(10ms);  // the receive thread ends by itself
    loop.Advance(1s);
  }
  ASSERT_TRUE(link.LinkDown);
  EXPECT_GT(port.close_count, closes);
  EXPECT_EQ(Link(),
            "Lost /dev/fake1 (Com1): the device went away \u2014 waiting for it to come back");
  EXPECT_EQ(events.events, (std::vector<std::string>{"lost"}));

  port.open_succeeds = false;
  port.open_error = OpenError{OpenFailure::kMissing, ENOENT, "No such file or directory"};
  loop.Advance(4s);
  EXPECT_NE(Link().find("Lost"), std::string::npos) << "missing while gone: still the loss";
  port.open_succeeds = true;
  loop.Advance(2s);
  EXPECT_FALSE(link.LinkDown);
  EXPECT_TRUE(link.SpeedPolling.Pending());
  EXPECT_EQ(events.events, (std::vector<std::string>{"lost", "back"}));
}

// With the K3 quiet for three whole seconds, "ID;" goes out, and then every 3 s while
// nothing else is asked; after 10 quiet seconds the line says so, and the next answer
// clears it. The second the last answer came in is not a quiet one.
TEST_F(LinkKeeperTest, QuietRadioIsAskedAndSilenceIsShown) {
  ASSERT_TRUE(keeper.Start(1, 38400));
  link.SpeedPolling.OnSpeedReport();  // the speed answer came
  Answer();
  port.writes.clear();
  loop.Advance(3s);
  EXPECT_TRUE(port.writes.empty());
  loop.Advance(1s);
  EXPECT_EQ(port.writes, (std::vector<std::string>{"ID;"}));
  loop.Advance(6s);
  EXPECT_EQ(port.writes, (std::vector<std::string>{"ID;", "ID;", "ID;"}));
  EXPECT_EQ(Link(), "K3 on /dev/fake1 (Com1), 38400 baud, answering");
  loop.Advance(1s);
  EXPECT_EQ(Link(),
            "No K3 answer on /dev/fake1 (Com1) for 10 s \u2014 is the K3 on, its RS232 "
            "at 38400 baud?");
  loop.Advance(2s);
  EXPECT_NE(Link().find("for 12 s"), std::string::npos) << Link();
  Answer();
  EXPECT_EQ(Link(), "K3 on /dev/fake1 (Com1), 38400 baud, answering");
  EXPECT_FALSE(link.LinkDown) << "a silent radio keeps its port";
}

// Answers every 2.5 s (the window's "FA;") leave no three quiet seconds: no "ID;".
TEST_F(LinkKeeperTest, RegularAnswersNeedNoQuery) {
  ASSERT_TRUE(keeper.Start(1, 38400));
  link.SpeedPolling.OnSpeedReport();
  port.writes.clear();
  for (int i = 0; i < 20; ++i) {
    loop.Advance(2500ms);
    Answer();
  }
  EXPECT_TRUE(port.writes.empty());
}

// The watch's query waits while the window's own commands wait for the K3's time.
TEST_F(LinkKeeperTest, NoQueryWhileCommandsWait) {
  ASSERT_TRUE(keeper.Start(1, 38400));
  link.SpeedPolling.OnSpeedReport();
  // Seventy switch taps, each followed by its gap, keep the pacer busy for 7 s.
  std::string taps;
  for (int i = 0; i < 70; ++i)
    taps += "SWT11;";
  ASSERT_TRUE(pacer.Send(taps));
  port.writes.clear();
  loop.Advance(6s);
  for (const auto& write : port.writes)
    EXPECT_NE(write, "ID;");
}

}  // namespace
}  // namespace orvalin
