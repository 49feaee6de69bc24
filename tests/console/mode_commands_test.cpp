#include "console/mode_commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/main_dialog_template.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_ui_time.h"

namespace orvalin {
namespace {

namespace md = main_dialog;

using main_dialog::kSpeedDisplay;
using main_dialog::kSpeedSlider;

using Lines = std::vector<std::string>;

// Records WantedVox as it stands when each VOX query goes out, since the K3's answer is
// compared with it.
class VoxWatchingPort : public testing::FakeSerialPort {
 public:
  explicit VoxWatchingPort(const LinkState& link) : link_(link) {}
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    if (bytes == "VX;")
      wanted_vox_at_query.push_back(link_.WantedVox);
    return FakeSerialPort::Write(bytes, deadline);
  }
  std::vector<int> wanted_vox_at_query;

 private:
  const LinkState& link_;
};

class ModeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(port.Open("fake", 38400));
    controls.SetSliderRange(kSpeedSlider, 8, 50);
  }
  // Long enough for every command waiting behind a switch's gap.
  void Drain() { time.Pass(std::chrono::seconds(5)); }

  testing::FakeUiTime time;
  LinkState link;
  testing::FakeControls controls;
  VoxWatchingPort port{link};
  CatPacer pacer{port, time.loop, link};
  std::string title_text = "Orvalin Q7ZRV";
  ModeCommands modes{link, controls, pacer, time.clock, title_text};
};

enum Column { kCw, kSsb, kWsjt };

// Which controls each mode leaves usable.
struct Enabling {
  int control;
  bool on[3];  // CW, SSB, WSJT
};
const Enabling kExpectedEnabling[] = {
    {md::kCwMessage1, {true, false, false}}, {md::kCwMessage2, {true, false, false}},
    {md::kCwMessage3, {true, false, false}}, {md::kCwMessage4, {true, false, false}},
    {md::kStop, {true, true, false}},        {md::kSpeedSlider, {true, false, false}},
    {md::kSplitTx, {true, true, true}},      {md::kSplitRx, {true, true, true}},
    {md::kReset, {true, true, true}},        {md::kCw, {false, true, true}},
    {md::kSsb, {true, false, true}},         {md::kWsjt, {true, true, false}},
    {md::kResyncRx, {true, true, true}},     {md::kCqSsb, {false, true, false}},
    {md::kDopplerSync, {true, true, true}},
};

Lines ExpectedControlLog(Column column, const std::string& title, bool sync_box_after_title) {
  Lines log;
  auto line = [&](const Enabling& row) {
    return (row.on[column] ? "enable " : "disable ") + std::to_string(row.control);
  };
  for (const Enabling& row : kExpectedEnabling) {
    if (row.control == md::kDopplerSync && sync_box_after_title)
      continue;
    log.push_back(line(row));
  }
  log.push_back("title " + title);
  if (sync_box_after_title)
    log.push_back(line(kExpectedEnabling[std::size(kExpectedEnabling) - 1]));
  return log;
}

struct ModeCase {
  const char* name;
  void (ModeCommands::*handler)();
  Column column;
  Lines writes;
  int wanted_vox;
  const char* title_suffix;
  bool sync_box_after_title;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

const ModeCase kModeCases[] = {
    {"cw",
     &ModeCommands::OnCw,
     kCw,
     {"RT0;XT0;", "MD3;SWT11;", "MD3;SWT11;", "GT002;", "VX;"},
     1,
     " CW",
     true},
    {"ssb",
     &ModeCommands::OnSsb,
     kSsb,
     {"RT0;XT0;", "MD2;SWT11;", "MD2;SWT11;", "GT004;", "MN053;DN;DN;MN255;", "VX;"},
     0,
     " SSB",
     false},
    {"wsjt",
     &ModeCommands::OnWsjt,
     kWsjt,
     {"RT0;XT0;", "MD2;SWT11;", "MD2;SWT11;", "MN053;UP;UP;MN255;", "GT002;", "VX;"},
     1,
     " WSJT",
     true},
};

class ModeSetUpTest : public ModeCommandsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSetUpTest, WritesItsSequenceThenSetsControlsAndTitle) {
  const ModeCase& c = GetParam();
  (modes.*c.handler)();
  Drain();
  EXPECT_EQ(port.writes, c.writes);
  EXPECT_EQ(link.WantedVox, c.wanted_vox);
  EXPECT_EQ(port.wanted_vox_at_query, std::vector<int>{c.wanted_vox});
  EXPECT_EQ(controls.log,
            ExpectedControlLog(c.column, title_text + c.title_suffix, c.sync_box_after_title));
}

TEST_P(ModeSetUpTest, RepeatsTheWholeSetUpOnAnotherClick) {
  const ModeCase& c = GetParam();
  (modes.*c.handler)();
  Drain();
  const Lines first_writes = port.writes;
  const Lines first_log = controls.log;
  (modes.*c.handler)();
  Drain();
  Lines twice = first_writes;
  twice.insert(twice.end(), first_writes.begin(), first_writes.end());
  EXPECT_EQ(port.writes, twice);
  EXPECT_EQ(Lines(controls.log.begin() + first_log.size(), controls.log.end()), first_log);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSetUpTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeCommandsTest, TitleFollowsTheBaseTitleOfTheMoment) {
  modes.OnCw();
  title_text = "Orvalin 23 cm";
  modes.OnSsb();
  EXPECT_EQ(controls.GetTitle(), "Orvalin 23 cm SSB");
}

// The K3's VOX answer is compared with WantedVox; a change of mode asks for the other state.
struct VoxCase {
  const char* name;
  void (ModeCommands::*first)();
  void (ModeCommands::*second)();
  std::vector<int> wanted_at_queries;
};
void PrintTo(const VoxCase& c, std::ostream* os) {
  *os << c.name;
}
const VoxCase kVoxCases[] = {
    {"cw_after_ssb", &ModeCommands::OnSsb, &ModeCommands::OnCw, {0, 1}},
    {"ssb_after_cw", &ModeCommands::OnCw, &ModeCommands::OnSsb, {1, 0}},
    {"wsjt_after_cw", &ModeCommands::OnCw, &ModeCommands::OnWsjt, {1, 1}},
};

class VoxTest : public ModeCommandsTest, public ::testing::WithParamInterface<VoxCase> {};

TEST_P(VoxTest, EachSetUpEndsWithTheVoxQueryForItsWantedState) {
  const VoxCase& c = GetParam();
  (modes.*c.first)();
  Drain();
  (modes.*c.second)();
  Drain();
  EXPECT_EQ(port.wanted_vox_at_query, c.wanted_at_queries);
  EXPECT_EQ(link.WantedVox, c.wanted_at_queries.back());
  EXPECT_TRUE(link.VoxAnswer.Awaited());
  EXPECT_EQ(port.writes.back(), "VX;");
}

INSTANTIATE_TEST_SUITE_P(Vox, VoxTest, ::testing::ValuesIn(kVoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeCommandsTest, CwMessagesTapTheirSwitchesAndChangeNothingElse) {
  modes.OnCwMessage1();
  modes.OnCwMessage2();
  modes.OnCwMessage3();
  modes.OnCwMessage4();
  EXPECT_EQ(port.writes, Lines{"SWT21;"});  // the others wait for the switch's gap
  Drain();
  EXPECT_EQ(port.writes, (Lines{"SWT21;", "SWT31;", "SWT35;", "SWT39;"}));
  EXPECT_TRUE(controls.log.empty());
  EXPECT_EQ(link.WantedVox, 0);
  EXPECT_FALSE(link.VoxAnswer.Awaited());
}

TEST_F(ModeCommandsTest, SliderWritesOnlyANewSpeed) {
  link.CwSpeed = 20;  // as the K3 reported it
  controls.SetSliderPos(kSpeedSlider, 8);
  modes.OnHScroll();
  EXPECT_EQ(port.writes, Lines{"KS008;"});
  EXPECT_EQ(controls.GetText(kSpeedDisplay), "  8");
  EXPECT_EQ(link.CwSpeed, 8);

  modes.OnHScroll();  // e.g. the end of the drag
  EXPECT_EQ(port.writes, Lines{"KS008;"});

  controls.SetSliderPos(kSpeedSlider, 50);
  modes.OnHScroll();
  EXPECT_EQ(port.writes, (Lines{"KS008;", "KS050;"}));
  EXPECT_EQ(controls.GetText(kSpeedDisplay), " 50");
}

TEST_F(ModeCommandsTest, SliderMovedToTheReportedSpeedWritesNothing) {
  link.CwSpeed = 20;
  controls.SetText(kSpeedDisplay, "020");
  controls.SetSliderPos(kSpeedSlider, 20);
  modes.OnHScroll();
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(controls.GetText(kSpeedDisplay), "020");
}

}  // namespace
}  // namespace orvalin
