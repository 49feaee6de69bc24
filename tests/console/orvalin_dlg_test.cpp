// The main window's logic on fakes: start, titles, Setup, Doppler Sync, event routing and
// shutdown.
#include "console/orvalin_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_clock_health.h"
#include "fakes/fake_clock_setter.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_dialog_runner.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_port_locator.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_settings_store.h"
#include "fakes/fake_sleeper.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_tcp_listener.h"
#include "fakes/fake_time_client.h"
#include "fakes/fake_trace_file.h"
#include "fakes/fake_udp_sockets.h"
#include "fakes/watched_serial_port.h"

namespace md = orvalin::main_dialog;

namespace orvalin::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kOperating[] = {md::kCwMessage1, md::kCwMessage2,  md::kCwMessage3, md::kCwMessage4,
                              md::kStop,       md::kSpeedSlider, md::kSplitTx,    md::kSplitRx,
                              md::kReset,      md::kCw,          md::kSsb,        md::kWsjt,
                              md::kResyncRx,   md::kCqSsb,       md::kDopplerSync};

struct MainWindow {
  explicit MainWindow(const char* frequency = nullptr) {
    store.key_exists = true;
    if (frequency)
      store.values["Frequency"] = StoredValue{ValueType::kSz, frequency, 0};
  }
  bool Start() { return dialog.OnInitDialog(controls); }

  FakeSettingsStore store;
  COrvalinApp app{store};
  FakeEventLoop loop;
  FakeClock clock;
  FakeSerialPort fake_port;
  WatchedSerialPort port{fake_port};
  FakePortLocator ports;
  FakeTraceFile trace;
  FakeDialogRunner runner;
  FakeSoundOutput sound;
  FakeFileSystem files;  // no CQ recording
  FakeMessageBox messages;
  NoUdpSockets sockets;  // unused: the window is given the time client below
  FakeClockSetter clock_setter;
  NoTimeServer time_client;
  FakeSleeper sleeper;
  FakeClockHealth clock_health;
  FakeControls controls;
  COrvalinDlg dialog{
      app,
      OrvalinPlatform{store, loop, runner, clock, port, ports, trace, sound, files, messages,
                      sockets, clock_setter, sleeper, nullptr, &clock_health},
      time_client};
};

// Until the operator sets the station, the status line says the place is the built-in one.
TEST(MainWindowStatus, SaysTheStationIsStillTheBuiltInOne) {
  MainWindow w;
  w.Start();
  EXPECT_NE(
      w.controls.GetText(md::kStatusLine).find("the station position is the built-in default"),
      std::string::npos);
  w.dialog.OnDestroy();
}

// The status line at the window's foot says from the start why the port did not open,
// and what the clock is doing; the port is tried again, and the clock read again, by
// themselves.
TEST(MainWindowStatus, SaysWhyThePortDidNotOpenAndHowTheClockIs) {
  MainWindow w;
  w.fake_port.open_succeeds = false;
  w.fake_port.open_error = OpenError{OpenFailure::kNotPermitted, EACCES, "Permission denied"};
  w.clock_health.reading = ClockHealthReading{true, false, 0, 16'000'000, ""};
  // The station's own place, so that no notice of the built-in one follows the clock.
  w.store.values["Latitudine"] = StoredValue{ValueType::kSz, "51.5", 0};
  w.store.values["Longitudine"] = StoredValue{ValueType::kSz, "-0.12", 0};
  w.Start();
  EXPECT_EQ(w.controls.GetText(md::kStatusLine),
            "Cannot open /dev/fake1: permission denied \u2014 add your user to the dialout group "
            "and log in again\n"
            "Clock NOT synchronised \u2014 Doppler and WSJT timing may be off");
  w.fake_port.open_succeeds = true;
  w.clock_health.reading = ClockHealthReading{true, true, 400, 16'000, "chrony"};
  w.loop.Advance(2s);
  EXPECT_TRUE(w.controls.GetText(md::kStatusLine)
                  .starts_with("Waiting for the K3 on /dev/fake1 (Com1), 38400 baud\nClock NOT"));
  EXPECT_TRUE(w.dialog.Link().SpeedPolling.Pending());
  w.loop.Advance(28s);  // the fake K3 never answers
  EXPECT_EQ(w.controls.GetText(md::kStatusLine),
            "No K3 answer on /dev/fake1 (Com1) for 28 s \u2014 is the K3 on, its RS232 at "
            "38400 baud?\n"
            "Clock synchronised (chrony), error \u00b10.4 ms");
  w.dialog.OnDestroy();
}

TEST(MainWindowStart, WithNoPortOnlySetupIsUsableAndNothingIsWritten) {
  MainWindow w;
  w.fake_port.open_succeeds = false;
  EXPECT_TRUE(w.Start());

  EXPECT_EQ(w.controls.title, "Q7ZRV - Orvalin   23 cm");
  std::vector<std::string> disabled;
  for (const auto& line : w.controls.log) {
    if (line.rfind("disable ", 0) == 0)
      disabled.push_back(line);
  }
  std::vector<std::string> expected;
  for (int id : kOperating)
    expected.push_back("disable " + std::to_string(id));
  EXPECT_EQ(disabled, expected) << "every operating control, in this order";
  for (int id : kOperating)
    EXPECT_FALSE(w.controls.IsEnabled(id)) << id;
  EXPECT_TRUE(w.controls.IsEnabled(md::kSetup)) << "Setup";

  w.loop.Advance(3s);
  EXPECT_EQ(w.port.reads.load(), 0) << "no receive thread";
  EXPECT_EQ(w.fake_port.last_deadline, 0ms) << "no write was even tried";
  EXPECT_FALSE(w.dialog.Link().SpeedPolling.Pending());
  EXPECT_NE(w.controls.GetText(md::kDopplerDisplay), "") << "the Doppler display still runs";
  EXPECT_EQ(w.trace.opened_name, "TraceFile.txt");
}

TEST(MainWindowStart, SliderRangeAndText) {
  MainWindow w;
  w.Start();
  EXPECT_EQ(w.controls.controls[md::kSpeedSlider].slider_min, 8);
  EXPECT_EQ(w.controls.controls[md::kSpeedSlider].slider_max, 50);
  EXPECT_EQ(w.controls.GetText(md::kSpeedSlider), "CWSetSpeed");
}

TEST(MainWindowStart, TitleCarriesTheBandOfTheFrequency) {
  const struct {
    const char* frequency;
    const char* title;
  } cases[] = {
      {"1296000000.000000", "Q7ZRV - Orvalin   23 cm"},
      {"432000000.000000", "Q7ZRV - Orvalin   70 cm"},
      {"10368000000.000000", "Q7ZRV - Orvalin   3 cm"},
      {"1000000000.000000", "Q7ZRV - Orvalin"},  // no amateur band
  };
  for (const auto& c : cases) {
    MainWindow w(c.frequency);
    w.Start();
    EXPECT_EQ(w.controls.title, c.title) << c.frequency;
  }
}

TEST(MainWindowStart, OpenPortPollsTheSpeedEveryTickUntilAnswered) {
  MainWindow w;
  w.Start();
  EXPECT_EQ(w.fake_port.opened_device, "/dev/fake1");
  EXPECT_EQ(w.fake_port.opened_baud, 38400);
  EXPECT_TRUE(w.dialog.Link().SpeedPolling.Pending());
  w.loop.Advance(499ms);
  EXPECT_TRUE(w.fake_port.writes.empty());
  w.loop.Advance(1001ms);
  EXPECT_EQ(w.fake_port.writes, (std::vector<std::string>{"KS;", "KS;", "KS;"}));
}

TEST(MainWindowStart, TimeSyncWorkerRunsOnlyWhenEnabled) {
  for (const char* enabled : {"NO", "yes", "YES"}) {
    const bool runs = std::string(enabled) == "YES";
    MainWindow w;
    w.store.values["NTPEnabled"] = StoredValue{ValueType::kSz, enabled, 0};
    std::atomic<bool> paused{false};
    w.sleeper.on_sleep = [&](std::chrono::milliseconds) { paused = true; };
    w.sleeper.stop_after = 1;  // the worker ends at its first pause
    w.Start();
    for (int i = 0; runs && !paused && i < 10000; ++i)
      std::this_thread::sleep_for(1ms);
    w.dialog.OnDestroy();  // joins it
    EXPECT_EQ(w.sleeper.sleeps.size(), runs ? 1u : 0u) << enabled;
  }
}

TEST(MainWindowSetup, RunsTheSetupDialogModally) {
  MainWindow w;
  w.Start();
  w.dialog.OnControlEvent(md::kSetup, ControlEvent::kClicked);
  EXPECT_EQ(w.runner.runs, std::vector<int>{129});
}

// One click of a sequence: Setup closing on `frequency` (as the setup dialog leaves it), or
// a mode button; then the title the window shows.
struct TitleStep {
  int control;
  double frequency;  // for Setup only
  const char* title;
};
constexpr double k23cm = 1296000000.0;
constexpr double k70cm = 432000000.0;
constexpr double kAux = 2304000000.0;
constexpr int kSetupButton = md::kSetup;
constexpr int kCwButton = md::kCw;
constexpr int kSsbButton = md::kSsb;
constexpr int kWsjtButton = md::kWsjt;

// Whatever the order of Setup and the mode buttons, the title names the band in use (the
// one the Doppler is computed for). Setup's title has no call; the mode buttons' titles
// have the start title's call.
TEST(MainWindowTitle, NamesTheBandInUseAfterAnySequenceOfSetupAndModes) {
  const struct {
    const char* name;
    const char* start_frequency;
    std::vector<TitleStep> steps;
  } cases[] = {
      {"mode after a band change",
       "432000000.000000",
       {{kSetupButton, k23cm, "Orvalin   23 cm"}, {kCwButton, 0, "Q7ZRV - Orvalin   23 cm CW"}}},
      {"each band in Setup, then a mode",
       "1296000000.000000",
       {{kSetupButton, k70cm, "Orvalin   70 cm"},
        {kSsbButton, 0, "Q7ZRV - Orvalin   70 cm SSB"},
        {kSetupButton, kAux, "Orvalin   13 cm"},
        {kWsjtButton, 0, "Q7ZRV - Orvalin   13 cm WSJT"},
        {kSetupButton, k23cm, "Orvalin   23 cm"},
        {kCwButton, 0, "Q7ZRV - Orvalin   23 cm CW"}}},
      {"Setup with no change keeps the band",
       "432000000.000000",
       {{kCwButton, 0, "Q7ZRV - Orvalin   70 cm CW"},
        {kSetupButton, k70cm, "Orvalin   70 cm"},
        {kSsbButton, 0, "Q7ZRV - Orvalin   70 cm SSB"}}},
      {"modes in a row, then a band change in the middle",
       "10368000000.000000",
       {{kWsjtButton, 0, "Q7ZRV - Orvalin   3 cm WSJT"},
        {kCwButton, 0, "Q7ZRV - Orvalin   3 cm CW"},
        {kSetupButton, k70cm, "Orvalin   70 cm"},
        {kSetupButton, k23cm, "Orvalin   23 cm"},
        {kWsjtButton, 0, "Q7ZRV - Orvalin   23 cm WSJT"},
        {kSsbButton, 0, "Q7ZRV - Orvalin   23 cm SSB"}}},
  };
  for (const auto& c : cases) {
    MainWindow w(c.start_frequency);
    w.Start();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const TitleStep& step = c.steps[i];
      if (step.control == kSetupButton)
        w.app.settings.Frequency = step.frequency;
      w.dialog.OnControlEvent(step.control, ControlEvent::kClicked);
      EXPECT_EQ(w.controls.title, step.title) << c.name << ", step " << i + 1;
    }
  }
}

// The window takes its stored size at start and the size Setup leaves; beside the Doppler
// figure, its unit and the band it is for.
TEST(MainWindowSize, FollowsWindowScaleAtStartAndAfterSetup) {
  MainWindow w;
  w.store.values["WindowScale"] = StoredValue{ValueType::kDword, {}, 200};
  w.Start();
  EXPECT_EQ(w.controls.scale, 200);
  EXPECT_EQ(w.controls.GetText(md::kDopplerCaption), "Hz, own echo, 23 cm");

  w.app.settings.WindowScale = 150;
  w.app.settings.Frequency = kAux;
  w.dialog.OnControlEvent(kSetupButton, ControlEvent::kClicked);
  EXPECT_EQ(w.controls.scale, 150);
  EXPECT_EQ(w.controls.GetText(md::kDopplerCaption), "Hz, own echo, 13 cm");
  w.app.settings.Frequency = k70cm;
  w.dialog.OnControlEvent(kSetupButton, ControlEvent::kClicked);
  EXPECT_EQ(w.controls.GetText(md::kDopplerCaption), "Hz, own echo, 70 cm");
}

// A size stored on a larger monitor: drawn as large as this screen has room for, and the
// stored size kept for the larger one.
TEST(MainWindowSize, AStoredSizeTooLargeForTheScreenIsReducedToFit) {
  MainWindow w;
  w.controls.window_at_100 = {600, 360};
  w.controls.screen_room = {1920, 1040};
  w.store.values["WindowScale"] = StoredValue{ValueType::kDword, {}, 300};
  w.Start();
  EXPECT_EQ(w.controls.scale, 250);
  EXPECT_EQ(w.app.settings.WindowScale, 300);
  w.dialog.OnDestroy();
}

TEST(MainWindowSize, NoStoredSizeIsTheTemplateSize) {
  MainWindow w;
  w.Start();
  EXPECT_EQ(w.controls.scale, 100);
  EXPECT_NE(std::ranges::find(w.controls.log, "scale 100"), w.controls.log.end());
}

// Standard error says once at start that the place is the built-in one, and only then.
TEST(MainWindowStart, SaysOnceWhenTheStationIsTheBuiltInPlace) {
  const struct {
    const char* name;
    const char* latitude;  // stored; null: nothing stored
    int notices;
  } cases[] = {
      {"first run", nullptr, 1},
      {"the built-in place stored", "45.462500", 1},
      {"own place", "48.151200", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow w;
    if (c.latitude)
      w.store.values["Latitudine"] = StoredValue{ValueType::kSz, c.latitude, 0};
    ::testing::internal::CaptureStderr();
    w.Start();
    w.loop.Advance(2s);
    w.dialog.OnControlEvent(kSetupButton, ControlEvent::kClicked);
    const std::string err = ::testing::internal::GetCapturedStderr();
    int count = 0;
    for (std::size_t at = err.find("built-in default"); at != std::string::npos;
         at = err.find("built-in default", at + 1))
      ++count;
    EXPECT_EQ(count, c.notices) << err;
    if (c.notices) {
      EXPECT_NE(err.find("orvalin: the station position is the built-in default"),
                std::string::npos)
          << err;
    }
  }
}

TEST(MainWindowDopplerSync, FollowsTheBoxOnlyWhenClearedOrTicked) {
  const struct {
    bool before;
    int state;
    bool after;
  } cases[] = {
      {false, kChecked, true},
      {true, kUnchecked, false},
      {true, kIndeterminate, true},
      {false, kIndeterminate, false},
  };
  for (const auto& c : cases) {
    MainWindow w;
    w.Start();
    w.app.runtime.DopplerSyncOn = c.before;
    w.controls.SetCheck(md::kDopplerSync, c.state);
    w.dialog.OnControlEvent(md::kDopplerSync, ControlEvent::kClicked);
    EXPECT_EQ(w.app.runtime.DopplerSyncOn, c.after) << c.before << " " << c.state;
  }
}

TEST(MainWindowEvents, EachControlEventReachesItsHandler) {
  const struct {
    const char* name;
    int id;
    ControlEvent event;
    std::string written;
    std::string title;
  } cases[] = {
      {"CW M1", md::kCwMessage1, ControlEvent::kClicked, "SWT21;", ""},
      {"CW M2", md::kCwMessage2, ControlEvent::kClicked, "SWT31;", ""},
      {"CW M3", md::kCwMessage3, ControlEvent::kClicked, "SWT35;", ""},
      {"CW M4", md::kCwMessage4, ControlEvent::kClicked, "SWT39;", ""},
      {"Split TX", md::kSplitTx, ControlEvent::kClicked, "MD;FA;", ""},
      {"Split RX", md::kSplitRx, ControlEvent::kClicked, "MD;FA;", ""},
      {"Reset", md::kReset, ControlEvent::kClicked, "RT0;XT0;FT0;FT;", ""},
      {"Resync RX", md::kResyncRx, ControlEvent::kClicked, "FB;", ""},
      {"CW", md::kCw, ControlEvent::kClicked, "RT0;XT0;MD3;SWT11;MD3;SWT11;GT002;VX;",
       "Q7ZRV - Orvalin   23 cm CW"},
      {"SSB", md::kSsb, ControlEvent::kClicked,
       "RT0;XT0;MD2;SWT11;MD2;SWT11;GT004;MN053;DN;DN;MN255;VX;", "Q7ZRV - Orvalin   23 cm SSB"},
      {"WSJT", md::kWsjt, ControlEvent::kClicked,
       "RT0;XT0;MD2;SWT11;MD2;SWT11;MN053;UP;UP;MN255;GT002;VX;", "Q7ZRV - Orvalin   23 cm WSJT"},
      {"speed slider", md::kSpeedSlider, ControlEvent::kHScroll, "KS020;", ""},
      {"Stop with no CQ playing", md::kStop, ControlEvent::kClicked, "SWT37;", ""},
      {"CQ SSB with no recording", md::kCqSsb, ControlEvent::kClicked, "", ""},
      {"Setup", md::kSetup, ControlEvent::kClicked, "", "Orvalin   23 cm"},
      // Events no handler takes.
      {"CW M1 scrolled", md::kCwMessage1, ControlEvent::kHScroll, "", ""},
      {"slider clicked", md::kSpeedSlider, ControlEvent::kClicked, "", ""},
      {"Doppler Sync selected", md::kDopplerSync, ControlEvent::kSelChange, "", ""},
      {"speed display", md::kSpeedDisplay, ControlEvent::kClicked, "", ""},
      {"no such control", 4242, ControlEvent::kClicked, "", ""},
  };
  for (const auto& c : cases) {
    MainWindow w;
    w.Start();
    w.controls.SetSliderPos(md::kSpeedSlider, 20);
    w.dialog.OnControlEvent(c.id, c.event);
    // The commands after a switch wait for the pacer's timer; the tick's first poll
    // comes at 500 ms.
    w.loop.Advance(300ms);
    EXPECT_EQ(w.fake_port.Written(), c.written) << c.name;
    EXPECT_EQ(w.controls.title, c.title.empty() ? "Q7ZRV - Orvalin   23 cm" : c.title) << c.name;
  }
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Repeat CQ ticked: a CW message goes out at the start of each own (first, 1-minute)
// period, not at the press; Stop ends the repeats.
TEST(MainWindowRepeatCq, CwMessageAtEachOwnPeriodUntilStop) {
  MainWindow w;
  w.Start();
  const std::int64_t period_start = 1797379200;  // 2026-12-16 00:00:00 UTC, a first period
  w.clock.now = UtcNow{period_start + 10, 0};
  w.controls.SetCheck(md::kRepeatCq, kChecked);
  w.dialog.OnControlEvent(md::kRepeatCq, ControlEvent::kClicked);
  w.dialog.OnControlEvent(md::kCwMessage1, ControlEvent::kClicked);
  w.loop.Advance(300ms);
  EXPECT_EQ(Count(w.fake_port.Written(), "SWT21;"), 0) << "not at the press";
  // The clock reads each own period's start as the loop reaches it.
  for (int period = 1; period <= 3; ++period) {
    w.clock.now = UtcNow{period_start + 120 * period, 0};
    w.loop.Advance(std::chrono::milliseconds(120000));
    EXPECT_EQ(Count(w.fake_port.Written(), "SWT21;"), period) << period;
  }
  w.dialog.OnControlEvent(md::kStop, ControlEvent::kClicked);
  for (int period = 4; period <= 5; ++period) {
    w.clock.now = UtcNow{period_start + 120 * period, 0};
    w.loop.Advance(std::chrono::milliseconds(120000));
  }
  EXPECT_EQ(Count(w.fake_port.Written(), "SWT21;"), 3) << "none after Stop";
  EXPECT_EQ(Count(w.fake_port.Written(), "SWT37;"), 1);
}

// A repeated CQ SSB that cannot start (no recording) says so, and is not tried again.
TEST(MainWindowRepeatCq, CqSsbThatCannotStartIsNotRepeated) {
  MainWindow w;
  w.Start();
  const std::int64_t period_start = 1797379200;
  w.clock.now = UtcNow{period_start + 10, 0};
  w.controls.SetCheck(md::kRepeatCq, kChecked);
  w.dialog.OnControlEvent(md::kRepeatCq, ControlEvent::kClicked);
  w.dialog.OnControlEvent(md::kCqSsb, ControlEvent::kClicked);
  EXPECT_EQ(w.controls.GetText(md::kStatusLine).find("not found"), std::string::npos)
      << "not at the press";
  for (int period = 1; period <= 3; ++period) {
    w.clock.now = UtcNow{period_start + 120 * period, 0};
    w.loop.Advance(std::chrono::milliseconds(120000));
  }
  EXPECT_NE(w.controls.controls[md::kStatusLine].text.find("CQ.wav was not found."),
            std::string::npos);
  EXPECT_EQ(w.controls.GetText(md::kTransmitLamp), "off") << "no further call armed";
  EXPECT_TRUE(w.messages.shown.empty()) << "no box that would hold the loop";
  EXPECT_EQ(Count(w.fake_port.Written(), "TX;"), 0);
}

// A repeated CQ longer than the period: keyed at each own period's start, unkeyed at its
// end (the recording cut there), never keyed in the DX station's periods; Stop ends it.
TEST(MainWindowRepeatCq, CqSsbKeyedOnlyInOwnPeriods) {
  MainWindow w;
  // 70 s at 8000 samples of 16 bits a second: longer than the 1-minute period.
  w.files.files["CQ.wav"] = {PcmWav({}, Pattern(8000 * 2 * 70, 5))};
  w.Start();
  const std::int64_t period_start = 1797379200;
  w.clock.now = UtcNow{period_start + 10, 0};
  w.controls.SetCheck(md::kRepeatCq, kChecked);
  w.dialog.OnControlEvent(md::kRepeatCq, ControlEvent::kClicked);
  w.dialog.OnControlEvent(md::kCqSsb, ControlEvent::kClicked);
  EXPECT_FALSE(w.sound.Playing());
  // Second by second, the clock and the loop together; the transmitter is keyed exactly
  // in the own (even) minutes from the second one on.
  std::int64_t second = 10;
  const auto run_to = [&](std::int64_t until) {
    for (; second < until; ++second) {
      w.clock.now = UtcNow{period_start + second + 1, 0};
      w.loop.Advance(1000ms);
      const std::int64_t minute = (second + 1) / 60;
      const bool own = minute % 2 == 0 && minute >= 2;
      const std::string written = w.fake_port.Written();
      const bool keyed = Count(written, "TX;") > Count(written, "RX;");
      ASSERT_EQ(keyed, own) << "second " << second + 1;
    }
  };
  run_to(4 * 60 + 10);
  EXPECT_EQ(Count(w.fake_port.Written(), "TX;"), 2);
  EXPECT_TRUE(w.sound.Playing()) << "minute 4, an own period";
  w.dialog.OnControlEvent(md::kStop, ControlEvent::kClicked);
  EXPECT_FALSE(w.sound.Playing());
  EXPECT_EQ(Count(w.fake_port.Written(), "TX;"), Count(w.fake_port.Written(), "RX;"));
  for (int i = 0; i < 300; ++i) {
    w.clock.now = UtcNow{period_start + 250 + i, 0};
    w.loop.Advance(1000ms);
  }
  EXPECT_EQ(Count(w.fake_port.Written(), "TX;"), 2) << "none after Stop";
  EXPECT_TRUE(w.messages.shown.empty());
}

// Waits until the receive thread has handed over what it read and gone back to reading.
bool ReaderPassedOver(const WatchedSerialPort& port, long reads) {
  for (int i = 0; i < 10000 && port.reads.load() < reads; ++i) {
    std::this_thread::sleep_for(1ms);
  }
  return port.reads.load() >= reads;
}

TEST(MainWindowResponses, ReachTheDispatcherOnTheUserInterfaceThread) {
  MainWindow w;
  w.Start();
  w.fake_port.Feed("KS020;");
  ASSERT_TRUE(ReaderPassedOver(w.port, 2));
  EXPECT_EQ(w.controls.GetText(md::kSpeedDisplay), "") << "not before the loop runs it";
  EXPECT_EQ(w.loop.RunPending(), 1);
  EXPECT_EQ(w.controls.GetText(md::kSpeedDisplay), "020");
  EXPECT_EQ(w.controls.GetSliderPos(md::kSpeedSlider), 20);
  EXPECT_FALSE(w.dialog.Link().SpeedPolling.Pending());
  for (int id : {md::kCw, md::kSsb, md::kWsjt})
    EXPECT_TRUE(w.controls.IsEnabled(id)) << id;
}

TEST(MainWindowResponses, ThosePostedBeforeShutdownAreDropped) {
  MainWindow w;
  w.Start();
  w.fake_port.Feed("KS020;");
  ASSERT_TRUE(ReaderPassedOver(w.port, 2));
  w.dialog.OnDestroy();
  EXPECT_EQ(w.loop.RunPending(), 1);
  EXPECT_EQ(w.controls.GetText(md::kSpeedDisplay), "");
  EXPECT_TRUE(w.dialog.Link().SpeedPolling.Pending());
}

// The window follows the band the K3 reports: its title, the caption beside the figure
// and the K3 picture show the band in use, and the status line says when Setup's
// frequency serves although the K3 has reported (a transverter the K3 does not know).
TEST(MainWindowBand, FollowsTheRadiosReportsAndSaysWhenSetupServes) {
  const struct {
    const char* name;
    const char* setup;  // Frequency stored
    const char* k3;     // the K3's report, or null for none
    const char* title;
    const char* caption;
    const char* picture;
    const char* notice;  // on the status line, or ""
  } cases[] = {
      {"before any report", "1296000000.000000", nullptr, "Q7ZRV - Orvalin   23 cm",
       "Hz, own echo, 23 cm", "1296.000", ""},
      {"K3 moved to 70 cm", "1296000000.000000", "FA00432100000;", "Q7ZRV - Orvalin   70 cm",
       "Hz, own echo, 70 cm", "432.100", ""},
      {"K3 on a 3 cm transverter band", "1296000000.000000", "FA10368100000;",
       "Q7ZRV - Orvalin   3 cm", "Hz, own echo, 3 cm", "10368.100", ""},
      {"IF-only: K3 on 28 MHz", "1296000000.000000", "FA00028100000;", "Q7ZRV - Orvalin   23 cm",
       "Hz, own echo, 23 cm", "1296.000", "K3 on 28.100 MHz: computing for 1296 MHz from Setup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow w(c.setup);
    // The station's own place, so that the status line has room for the notice.
    w.store.values["Latitudine"] = StoredValue{ValueType::kSz, "51.5", 0};
    w.store.values["Longitudine"] = StoredValue{ValueType::kSz, "-0.12", 0};
    w.Start();
    w.fake_port.Feed("KS020;");
    ASSERT_TRUE(ReaderPassedOver(w.port, 2));
    w.loop.RunPending();
    if (c.k3 != nullptr) {
      w.fake_port.Feed(c.k3);
      ASSERT_TRUE(ReaderPassedOver(w.port, 3));
      w.loop.RunPending();
    }
    w.loop.Advance(500ms);
    EXPECT_EQ(w.controls.title, c.title);
    EXPECT_EQ(w.controls.GetText(md::kDopplerCaption), c.caption);
    EXPECT_EQ(w.controls.GetText(md::kTransceiver), c.picture);
    const std::string status = w.controls.GetText(md::kStatusLine);
    if (*c.notice != '\0') {
      EXPECT_NE(status.find(c.notice), std::string::npos) << status;
    } else {
      EXPECT_EQ(status.find("from Setup"), std::string::npos) << status;
    }
    w.dialog.OnDestroy();
  }
}

// With no report for 2 s the window asks the K3 for VFO A, so that a band changed at the
// radio is followed; the mode button's title then takes the new band.
TEST(MainWindowBand, AsksForVfoAAndRetitlesOnABandChange) {
  MainWindow w("1296000000.000000");
  w.Start();
  w.fake_port.Feed("KS020;");
  ASSERT_TRUE(ReaderPassedOver(w.port, 2));
  w.loop.RunPending();
  w.dialog.OnControlEvent(md::kCw, ControlEvent::kClicked);  // CW
  w.fake_port.writes.clear();
  w.loop.Advance(3s);
  EXPECT_NE(std::ranges::find(w.fake_port.writes, "FA;"), w.fake_port.writes.end());
  EXPECT_EQ(w.controls.title, "Q7ZRV - Orvalin   23 cm CW");
  w.fake_port.Feed("FA00432065000;");
  ASSERT_TRUE(ReaderPassedOver(w.port, 3));
  w.loop.RunPending();
  w.loop.Advance(500ms);
  EXPECT_EQ(w.controls.title, "Q7ZRV - Orvalin   70 cm CW");
  w.dialog.OnControlEvent(md::kSsb, ControlEvent::kClicked);  // SSB
  EXPECT_EQ(w.controls.title, "Q7ZRV - Orvalin   70 cm SSB");
  w.dialog.OnDestroy();
}

// The cable goes in the middle of a CW set-up: the buttons that command the K3 wait, as at
// the start (the Doppler Sync box stays as it was), the line says so, and nothing the
// set-up still had to send reaches the radio that comes back; the speed is polled again on
// the reopened port.
TEST(MainWindowLink, LossStopsTheCommandsAndTheReturnPollsTheSpeedAgain) {
  MainWindow w;
  w.Start();
  w.fake_port.Feed("KS020;");
  ASSERT_TRUE(ReaderPassedOver(w.port, 2));
  w.loop.RunPending();
  w.dialog.OnControlEvent(md::kCw, ControlEvent::kClicked);  // CW: its switches hold the rest
  const bool sync_box = w.controls.IsEnabled(md::kDopplerSync);
  w.fake_port.Vanish();
  for (int i = 0; i < 1000 && w.controls.GetText(md::kStatusLine).find("Lost") != 0; ++i) {
    std::this_thread::sleep_for(1ms);
    w.loop.Advance(100ms);
  }
  ASSERT_EQ(
      w.controls.GetText(md::kStatusLine).find("Lost /dev/fake1 (Com1): the device went away"), 0u);
  for (int id : kOperating) {
    if (id != md::kDopplerSync) {
      EXPECT_FALSE(w.controls.IsEnabled(id)) << id;
    }
  }
  EXPECT_EQ(w.controls.IsEnabled(md::kDopplerSync), sync_box);
  EXPECT_TRUE(w.controls.IsEnabled(md::kSetup)) << "Setup";

  w.fake_port.writes.clear();
  w.loop.Advance(2s);
  ASSERT_TRUE(w.fake_port.IsOpen()) << "the same port, opened again";
  EXPECT_TRUE(w.dialog.Link().SpeedPolling.Pending());
  w.loop.Advance(1s);
  for (const auto& write : w.fake_port.writes)
    EXPECT_EQ(write, "KS;") << "only the speed poll: nothing left over from the set-up";
  EXPECT_FALSE(w.fake_port.writes.empty());
}

TEST(MainWindowClose, OkAndCancelEndTheDialog) {
  MainWindow ok;
  ok.Start();
  ok.dialog.OnOK();
  EXPECT_EQ(ok.controls.end_result, kIdOk);
  MainWindow cancel;
  cancel.Start();
  cancel.dialog.OnCancel();
  EXPECT_EQ(cancel.controls.end_result, kIdCancel);
}

TEST(MainWindowShutdown, JoinsTheReaderBeforeClosingThePortThenReleasesTheRest) {
  MainWindow w;
  w.Start();
  ASSERT_GT(w.loop.RunningTimers(), 0u);
  w.dialog.OnDestroy();
  EXPECT_TRUE(w.port.closed.load());
  EXPECT_FALSE(w.port.closed_during_read.load());
  EXPECT_FALSE(w.port.read_after_close.load());
  EXPECT_EQ(w.loop.RunningTimers(), 0u) << "every part's timer stopped";
  EXPECT_EQ(w.trace.close_count, 1);
  w.dialog.OnDestroy();
  EXPECT_EQ(w.trace.close_count, 1) << "once";
  EXPECT_EQ(w.fake_port.close_count, 1);
}

TEST(MainWindowShutdown, WithNoPortStillClosesItAndTheTraceFile) {
  MainWindow w;
  w.fake_port.open_succeeds = false;
  w.trace.held_elsewhere = true;
  w.Start();
  w.dialog.OnDestroy();
  EXPECT_EQ(w.fake_port.close_count, 1);
  EXPECT_EQ(w.trace.close_count, 0) << "it was never ours";
}

TEST(MainWindowTrace, TraceCatWritesThePollToTheTraceFileAndOffWritesNothing) {
  for (const bool on : {true, false}) {
    MainWindow w;
    w.store.key_exists = true;
    if (on)
      w.store.values["TraceCat"] = StoredValue{ValueType::kDword, {}, 1};
    w.Start();
    w.loop.Advance(600ms);  // one tick: the speed poll
    w.dialog.OnDestroy();   // drains the trace before the file is let go
    if (on) {
      EXPECT_NE(w.trace.written.find(" > KS;\n"), std::string::npos) << w.trace.written;
    } else {
      EXPECT_EQ(w.trace.written, "");
    }
  }
}

}  // namespace
}  // namespace orvalin::testing

namespace orvalin::testing {
namespace {

// The window with a rig-control listener, and the port set to 4532.
struct SharedMainWindow {
  SharedMainWindow() { w.store.values["RigctlPort"] = StoredValue{ValueType::kDword, {}, 4532}; }
  MainWindow w;
  FakeTcpListener listener;
  COrvalinDlg dialog{w.app,
                     OrvalinPlatform{w.store, w.loop, w.runner, w.clock, w.port, w.ports, w.trace,
                                     w.sound, w.files, w.messages, w.sockets, w.clock_setter,
                                     w.sleeper, nullptr, nullptr, &listener},
                     w.time_client};
  // A client keys, and the K3 confirms it transmits.
  void Key() {
    listener.Connect(7, "127.0.0.1:40312");
    listener.Send(7, "T 1");
    w.loop.RunPending();
    const long reads = w.port.reads.load();
    w.fake_port.Feed("TQ1;");
    EXPECT_TRUE(ReaderPassedOver(w.port, reads + 1));
    w.loop.RunPending();
  }
};

TEST(MainWindowRigctl, ListensAtStartWhereTheSettingsSay) {
  SharedMainWindow s;
  s.dialog.OnInitDialog(s.w.controls);
  EXPECT_TRUE(s.listener.listening);
  EXPECT_EQ(s.listener.started_port, 4532);
  EXPECT_EQ(s.listener.started_address, "127.0.0.1");
}

TEST(MainWindowRigctl, AClientsTransmitterIsUnkeyedAtCloseBeforeThePortCloses) {
  SharedMainWindow s;
  s.dialog.OnInitDialog(s.w.controls);
  s.Key();
  ASSERT_NE(s.w.fake_port.Written().find("TX;"), std::string::npos);
  ASSERT_EQ(s.w.fake_port.dying_gasp, "RX;");
  s.w.fake_port.writes.clear();
  s.dialog.OnDestroy();
  EXPECT_EQ(s.w.fake_port.Written(), "RX;");
  EXPECT_FALSE(s.listener.listening);
}

TEST(MainWindowRigctl, CqSsbIsNotSentWhileAClientHoldsTheTransmitter) {
  SharedMainWindow s;
  s.dialog.OnInitDialog(s.w.controls);
  s.Key();
  s.w.fake_port.writes.clear();
  s.dialog.OnControlEvent(md::kCqSsb, ControlEvent::kClicked);  // CQ SSB
  EXPECT_EQ(s.w.fake_port.Written(), "");
  EXPECT_TRUE(s.w.messages.shown.empty()) << "said on the status line, not in a box";
  EXPECT_NE(s.w.controls.controls[md::kStatusLine].text.find(
                "CQ SSB not sent: rig-control client 127.0.0.1:40312 has the transmitter keyed"),
            std::string::npos);
}

}  // namespace
}  // namespace orvalin::testing

namespace orvalin::testing {
namespace {

constexpr std::int64_t kPeriodStart = 1797379200;  // 2026-12-16 00:00:00 UTC, a first period

// The shared window with the K3 answering (the mode buttons usable), a recording of 70 s,
// the clock 10 s into a first period, and WSJT chosen: the one mode whose Stop is greyed.
struct KeyedWindow : SharedMainWindow {
  KeyedWindow() {
    w.files.files["CQ.wav"] = {PcmWav({}, Pattern(8000 * 2 * 70, 5))};
    w.clock.now = UtcNow{kPeriodStart + 10, 0};
    dialog.OnInitDialog(w.controls);
    w.fake_port.Feed("KS020;");
    EXPECT_TRUE(ReaderPassedOver(w.port, 2));
    w.loop.RunPending();
    dialog.OnControlEvent(md::kWsjt, ControlEvent::kClicked);  // WSJT
    w.loop.Advance(300ms);
    w.fake_port.writes.clear();
  }
  ~KeyedWindow() { dialog.OnDestroy(); }
  void Click(int id) { dialog.OnControlEvent(id, ControlEvent::kClicked); }
  void TickRepeatCq() {
    w.controls.SetCheck(md::kRepeatCq, kChecked);
    Click(md::kRepeatCq);
  }
  std::string Lamp() { return w.controls.GetText(md::kTransmitLamp); }
  // What went to the K3 but the queries that keep the link: "ID;" when the line is quiet,
  // "FA;" when VFO A's report is old.
  std::string Sent() {
    std::string sent = w.fake_port.Written();
    for (const std::string_view query : {"ID;", "FA;"}) {
      for (auto at = sent.find(query); at != std::string::npos; at = sent.find(query))
        sent.erase(at, query.size());
    }
    return sent;
  }
};

// Whoever keys, and while Repeat CQ is armed, Stop is there (even in WSJT, whose own rule
// greys it), the lamp says who, and Stop ends it all and gives Stop back to the mode.
TEST(MainWindowStop, UsableInEveryKeyedStateAndEndsItAll) {
  struct Case {
    const char* name;
    std::function<void(KeyedWindow&)> key;
    std::string lamp;
    orvalin::Lamp colour;
    std::string stop_sends;  // what Stop writes
  };
  const Case cases[] = {
      {"CqSsb", [](KeyedWindow& k) { k.Click(md::kCqSsb); }, "CQ SSB", orvalin::Lamp::kTransmitting,
       "RX;MN053;DN;DN;MN255;"},
      {"RigControlClient", [](KeyedWindow& k) { k.Key(); }, "rig-control client 127.0.0.1:40312",
       orvalin::Lamp::kTransmitting, "RX;SWT37;"},
      {"RepeatCqArmed",
       [](KeyedWindow& k) {
         k.TickRepeatCq();
         k.Click(md::kCwMessage1);
       },
       "Repeat CQ: next call 00:02:00 (in 110 s)", orvalin::Lamp::kArmed, "SWT37;"},
      {"RepeatCqCalling",
       [](KeyedWindow& k) {
         k.TickRepeatCq();
         k.Click(md::kCqSsb);
         k.w.clock.now = UtcNow{kPeriodStart + 120, 0};
         k.w.loop.Advance(110s);
       },
       "Repeat CQ", orvalin::Lamp::kTransmitting, "RX;MN053;DN;DN;MN255;"},
  };
  for (const Case& c : cases) {
    KeyedWindow k;
    ASSERT_FALSE(k.w.controls.IsEnabled(md::kStop)) << c.name << ": WSJT greys Stop";
    EXPECT_EQ(k.Lamp(), "") << "the template's text until something keys";
    c.key(k);
    EXPECT_TRUE(k.w.controls.IsEnabled(md::kStop)) << c.name;
    EXPECT_EQ(k.Lamp(), c.lamp) << c.name;
    EXPECT_EQ(k.w.controls.lamps[md::kTransmitLamp], c.colour) << c.name;
    k.w.fake_port.writes.clear();
    k.Click(md::kStop);
    EXPECT_EQ(k.Sent(), c.stop_sends) << c.name;
    EXPECT_FALSE(k.w.controls.IsEnabled(md::kStop)) << c.name << ": back to WSJT's rule";
    EXPECT_EQ(k.Lamp(), "off") << c.name;
    EXPECT_EQ(k.w.controls.lamps[md::kTransmitLamp], orvalin::Lamp::kOff) << c.name;
    // Nothing calls or keys afterwards.
    k.w.fake_port.writes.clear();
    k.w.clock.now = UtcNow{kPeriodStart + 360, 0};
    k.w.loop.Advance(360s);
    EXPECT_EQ(Count(k.w.fake_port.Written(), "TX;"), 0) << c.name;
    EXPECT_EQ(Count(k.w.fake_port.Written(), "SWT21;"), 0) << c.name;
  }
}

// While anyone keys, the set-up buttons send nothing and say why; the CQ SSB button is
// refused while a client keys.
TEST(MainWindowStop, SetUpButtonsSendNothingWhileKeyed) {
  for (const bool by_client : {true, false}) {
    KeyedWindow k;
    if (by_client) {
      k.Key();
    } else {
      k.Click(md::kCqSsb);
    }
    k.w.fake_port.writes.clear();
    for (int id :
         {md::kCw, md::kSsb, md::kWsjt, md::kSplitTx, md::kSplitRx, md::kReset, md::kResyncRx,
          md::kCwMessage1, md::kCwMessage2, md::kCwMessage3, md::kCwMessage4, md::kCqSsb}) {
      k.Click(id);
      k.w.loop.Advance(300ms);
      EXPECT_EQ(k.Sent(), "") << id << (by_client ? " client" : " CQ");
      EXPECT_NE(k.w.controls.controls[md::kStatusLine].text.find("not sent"), std::string::npos)
          << id;
    }
    k.Click(md::kStop);
    EXPECT_EQ(k.w.controls.controls[md::kStatusLine].text.find("not sent"), std::string::npos)
        << "gone with it";
    k.Click(md::kCw);  // CW, now that nobody keys
    k.w.loop.Advance(300ms);
    EXPECT_NE(k.w.fake_port.Written().find("MD3;"), std::string::npos);
  }
}

// Setup is modal: it does not open while Stop has work, so Stop is never behind it when
// the program keys.
TEST(MainWindowStop, SetupWaitsUntilNothingIsLeftToStop) {
  KeyedWindow k;
  k.TickRepeatCq();
  k.Click(md::kCwMessage1);  // CW M1, armed for the next own period
  k.Click(md::kSetup);
  EXPECT_TRUE(k.w.runner.runs.empty());
  EXPECT_NE(k.w.controls.controls[md::kStatusLine].text.find(
                "Setup not opened: Repeat CQ is armed (Stop first)"),
            std::string::npos);
  k.Click(md::kStop);
  EXPECT_EQ(k.w.controls.controls[md::kStatusLine].text.find("not opened"), std::string::npos);
  k.Click(md::kSetup);
  EXPECT_EQ(k.w.runner.runs.size(), 1u);
}

// Repeat CQ calling when the link goes: the CQ is stopped, Repeat CQ ends and its box is
// unticked, and the radio that comes back gets "RX;" and is never keyed again.
TEST(MainWindowStop, RepeatCqEndsWithTheLinkAndNothingKeysAfterItsReturn) {
  KeyedWindow k;
  k.TickRepeatCq();
  k.Click(md::kCqSsb);
  k.w.clock.now = UtcNow{kPeriodStart + 120, 0};
  k.w.loop.Advance(110s);
  ASSERT_EQ(Count(k.w.fake_port.Written(), "TX;"), 1);
  k.w.fake_port.Vanish();
  for (int i = 0; i < 1000 && k.w.controls.GetText(md::kStatusLine).find("Lost") != 0; ++i) {
    std::this_thread::sleep_for(1ms);
    k.w.loop.Advance(100ms);
  }
  ASSERT_EQ(k.w.controls.GetText(md::kStatusLine).find("Lost"), 0u);
  EXPECT_EQ(k.w.controls.GetCheck(md::kRepeatCq), kUnchecked);
  EXPECT_NE(k.w.controls.controls[md::kStatusLine].text.find("Repeat CQ ended"), std::string::npos);
  EXPECT_EQ(k.Lamp(), "CQ SSB cut off by the link's loss: RX; goes out when it returns");
  EXPECT_TRUE(k.w.controls.IsEnabled(md::kStop)) << "Stop, while the K3 may transmit";
  k.w.fake_port.writes.clear();
  k.w.loop.Advance(2s);
  ASSERT_TRUE(k.w.fake_port.IsOpen());
  EXPECT_EQ(Count(k.w.fake_port.Written(), "RX;"), 1) << "the owed unkey, on the return";
  EXPECT_EQ(k.Lamp(), "off");
  for (int second = 125; second < 600; second += 5) {
    k.w.clock.now = UtcNow{kPeriodStart + second, 0};
    k.w.loop.Advance(5s);
  }
  EXPECT_EQ(Count(k.w.fake_port.Written(), "TX;"), 0) << "never keyed after the return";
  EXPECT_FALSE(k.w.controls.IsEnabled(md::kStop)) << "the start-up state: nothing to stop";
}

}  // namespace
}  // namespace orvalin::testing
