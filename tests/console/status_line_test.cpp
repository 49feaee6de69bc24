#include "console/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_controls.h"

namespace orvalin {
namespace {

constexpr int kLine = 1100;

struct Line {
  testing::FakeControls controls;
  StatusLine line{controls, kLine};
  int Writes() const {
    int count = 0;
    for (const auto& entry : controls.log) {
      if (entry.rfind("text 1100", 0) == 0)
        ++count;
    }
    return count;
  }
};

// The link first on a line of its own, whenever it came; the clock next, then notices in
// the order they came, one call each.
TEST(StatusLine, LinkFirstThenClockThenNoticesInTheirOrder) {
  Line s;
  s.line.SetStatus("rig-control", "Rig-control port 4532: 2 clients");
  s.line.SetStatus(kClockStatusPart, "Clock synchronised (chrony), error \u00b10.4 ms");
  s.line.SetStatus("station", "Station position is still the built-in default");
  s.line.SetStatus(kLinkStatusPart, "K3 on /dev/ttyUSB0 (Com1), 38400 baud, answering");
  EXPECT_EQ(s.controls.GetText(kLine),
            "K3 on /dev/ttyUSB0 (Com1), 38400 baud, answering\n"
            "Clock synchronised (chrony), error \u00b10.4 ms \u00b7 Rig-control port 4532: 2 "
            "clients \u00b7 Station position is still the built-in default");
  s.line.SetStatus("rig-control", "");
  EXPECT_EQ(s.line.Part("rig-control"), "");
  s.line.SetStatus(kLinkStatusPart, "");
  EXPECT_EQ(s.controls.GetText(kLine),
            "Clock synchronised (chrony), error \u00b10.4 ms \u00b7 Station position is still "
            "the built-in default");
}

// A screen reader hears a change once: the same text again writes nothing.
TEST(StatusLine, WritesTheControlOnlyWhenTheTextChanges) {
  Line s;
  s.line.SetStatus(kLinkStatusPart, "Waiting for the K3");
  s.line.SetStatus(kLinkStatusPart, "Waiting for the K3");
  s.line.SetStatus("unknown", "");
  EXPECT_EQ(s.Writes(), 1);
  s.line.SetStatus(kLinkStatusPart, "K3 answering");
  EXPECT_EQ(s.Writes(), 2);
}

}  // namespace
}  // namespace orvalin
