#include "console/port_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalin {
namespace {

// What the strip beside the port box shows: the whole text when it fits, else the end of
// the device's path, which names it.
TEST(PortText, KeepsTheEndOfTheDevicePathWhenTooLong) {
  const struct {
    const char* name;
    std::string described;
    std::string shown;
  } cases[] = {
      {"short", "→ /dev/ttyUSB0", "→ /dev/ttyUSB0"},
      {"a link to a pseudo-terminal", "→ …/Com1 → /dev/pts/3", "→ /dev/pts/3"},
      {"a link to a stable name",
       "→ …/Com1 → /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0",
       "→ …B2C3-if00-port0"},
      {"missing", "→ …/Com2 → /dev/ttyUSB1 (missing)", "→ …yUSB1 (missing)"},
      {"a long device", "→ /dev/serial/by-id/usb-FTDI_FT232R_USB_UART", "→ …FT232R_USB_UART"},
      {"no arrow", "(no port) and more words", "…t) and more words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortPortText(c.described), c.shown);
  }
}

}  // namespace
}  // namespace orvalin
