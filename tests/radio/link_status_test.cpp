#include "radio/link_status.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

LinkStatus On(LinkCondition condition, OpenFailure why = OpenFailure::kNone,
              PortRoute route = {"/dev/ttyUSB0", "/dev/ttyUSB0", false}) {
  LinkStatus status;
  status.condition = condition;
  status.route = std::move(route);
  status.com = 1;
  status.baud = 38400;
  status.error.kind = why;
  return status;
}

// What the operator reads for each state of the link, with what to do about it.
TEST(LinkStatusText, SaysEachStateAndWhatToDo) {
  const PortRoute by_id{"/home/op/.config/Q7zrv_Orvalin/Com1", "/dev/serial/by-id/usb-FTDI", true};
  LinkStatus silent = On(LinkCondition::kSilent);
  silent.silent_seconds = 12;
  LinkStatus other = On(LinkCondition::kOpenFailed, OpenFailure::kOther);
  other.error.system_text = "Input/output error";
  LinkStatus odd_speed = On(LinkCondition::kOpenFailed, OpenFailure::kSpeedRefused);
  odd_speed.baud = 12345;
  LinkStatus no_port = On(LinkCondition::kOpenFailed, OpenFailure::kMissing, {"", "", false});
  no_port.com = 0;
  const struct {
    const char* name;
    LinkStatus status;
    const char* text;
  } kCases[] = {
      {"answering", On(LinkCondition::kAnswering),
       "K3 on /dev/ttyUSB0 (Com1), 38400 baud, answering"},
      {"waiting", On(LinkCondition::kWaiting),
       "Waiting for the K3 on /dev/ttyUSB0 (Com1), 38400 baud"},
      {"silent", silent,
       "No K3 answer on /dev/ttyUSB0 (Com1) for 12 s \u2014 is the K3 on, its RS232 at 38400 "
       "baud?"},
      {"lost", On(LinkCondition::kLost),
       "Lost /dev/ttyUSB0 (Com1): the device went away \u2014 waiting for it to come back"},
      {"missing", On(LinkCondition::kOpenFailed, OpenFailure::kMissing),
       "Cannot open /dev/ttyUSB0: it does not exist (Com1 link missing) \u2014 is the adapter "
       "plugged in and the radio on?"},
      {"link leads nowhere", On(LinkCondition::kOpenFailed, OpenFailure::kMissing, by_id),
       "Cannot open /dev/serial/by-id/usb-FTDI: it does not exist (the Com1 link leads "
       "nowhere) \u2014 is the adapter plugged in and the radio on?"},
      {"no permission", On(LinkCondition::kOpenFailed, OpenFailure::kNotPermitted),
       "Cannot open /dev/ttyUSB0: permission denied \u2014 add your user to the dialout group "
       "and log in again"},
      {"busy", On(LinkCondition::kOpenFailed, OpenFailure::kBusy),
       "Cannot open /dev/ttyUSB0: it is used by another program \u2014 close that program, or "
       "its rig control"},
      {"not a terminal", On(LinkCondition::kOpenFailed, OpenFailure::kNotATerminal),
       "Cannot open /dev/ttyUSB0: it is not a serial port \u2014 check the Com1 link"},
      {"speed refused", odd_speed,
       "Cannot open /dev/ttyUSB0: the speed of 12345 baud was refused \u2014 choose 4800, "
       "9600, 19200 or 38400 in Setup"},
      {"other", other, "Cannot open /dev/ttyUSB0: Input/output error"},
      {"no port", no_port,
       "No serial port: port number 0 names none \u2014 choose the port in Setup"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(LinkStatusText(c.status), c.text) << c.name;
}

}  // namespace
}  // namespace orvalin
