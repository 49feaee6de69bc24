#include "rigctl/rigctl_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_tcp_listener.h"
#include "moon/doppler_tick.h"

namespace orvalin {
namespace {

using testing::FakeClock;
using testing::FakeEventLoop;
using testing::FakeSerialPort;
using testing::FakeTcpListener;

constexpr TcpClientId kWsjt = 1;
constexpr TcpClientId kLogger = 2;

class RigctlServerTest : public ::testing::Test {
 public:
  RigctlServerTest() {
    port_.Open("/dev/k3", 38400);
    clock_.now = {1'800'000'000, 0};
    // On 23 cm already: no set below changes band, so none waits for the K3's band change.
    link_.VfoAHz = 1296050000;
    link_.VfoBHz = 1296048000;
    server_.Apply(4532, "127.0.0.1");
  }

  // The K3 reports `text` (without ";") now.
  void Report(std::string_view text) {
    TakeReport(text, clock_.now, link_.Readings);
    server_.OnRadioReport();
  }
  // The K3's state as a poll finds it.
  void ReportAll() {
    for (const char* text : {"FA01296050000", "FB01296048000", "MD3", "MD$3", "BW0050", "BW$0050",
                             "FT1", "TQ0", "KS025"}) {
      Report(text);
    }
  }
  void Connect(TcpClientId client) {
    listener_.Connect(client);
    loop_.RunPending();
  }
  void Send(TcpClientId client, const std::string& line) {
    listener_.Send(client, line);
    loop_.RunPending();
  }
  void Disconnect(TcpClientId client) {
    listener_.Disconnect(client);
    loop_.RunPending();
  }
  // Both the fake time of the timers and the clock.
  void Advance(int ms) {
    for (int i = 0; i < ms; i += 10) {
      clock_.AdvanceMs(10);
      loop_.Advance(std::chrono::milliseconds(10));
    }
  }
  std::string Written() {
    std::string all = port_.Written();
    port_.writes.clear();
    return all;
  }

  FakeTcpListener listener_;
  FakeEventLoop loop_;
  FakeClock clock_;
  FakeSerialPort port_;
  LinkState link_;
  DopplerState doppler_;
  CatPacer pacer_{port_, loop_, link_};
  bool split_busy_ = false;
  bool cq_keyed_ = false;
  std::vector<std::string> statuses_;
  RigctlServer server_{listener_, loop_, clock_,
                       RigctlRadio{link_, doppler_, pacer_, port_, [this] { return split_busy_; },
                                   [this] { return cq_keyed_; }},
                       [this](const std::string& text) { statuses_.push_back(text); }};
};

TEST_F(RigctlServerTest, ListensWhereTheSettingsSayAndCountsClients) {
  EXPECT_EQ(listener_.started_address, "127.0.0.1");
  EXPECT_EQ(listener_.started_port, 4532);
  EXPECT_EQ(listener_.started_limits.max_clients, 8U);
  EXPECT_EQ(listener_.started_limits.max_line, 1024U);
  Connect(kWsjt);
  Connect(kLogger);
  EXPECT_EQ(statuses_.back(), "Rig-control port 4532: 2 clients");
  Disconnect(kLogger);
  EXPECT_EQ(statuses_.back(), "Rig-control port 4532: 1 client");
  server_.Apply(0, "127.0.0.1");
  EXPECT_FALSE(listener_.listening);
  EXPECT_EQ(statuses_.back(), "");
}

TEST_F(RigctlServerTest, SaysWhyItCannotListen) {
  server_.Apply(0, "127.0.0.1");
  listener_.start_error = "Address already in use";
  server_.Apply(4532, "127.0.0.1");
  EXPECT_EQ(RigctlStatusText(server_.Status()),
            "Rig-control port 4532: cannot listen on 127.0.0.1 (Address already in use)");
  EXPECT_EQ(statuses_.back(), RigctlStatusText(server_.Status()));
}

TEST_F(RigctlServerTest, ReadsAreAnsweredAtOnceFromFreshReports) {
  Connect(kWsjt);
  ReportAll();
  Written();
  Send(kWsjt, "f");
  Send(kWsjt, "m");
  Send(kWsjt, "t");
  Send(kWsjt, "s");
  Send(kWsjt, "i");
  Send(kWsjt, "l KEYSPD");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "1296050000\nCW\n500\n0\n1\nVFOB\n1296048000\n25\n");
  EXPECT_EQ(Written(), "") << "nothing asked of the radio";
}

TEST_F(RigctlServerTest, AStaleReadWaitsForThePollsAnswer) {
  Connect(kWsjt);
  ReportAll();
  Advance(300);  // older than kRigctlFreshness
  Written();
  Send(kWsjt, "f");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "") << "not answered from a stale report";
  EXPECT_EQ(Written(), "FA;");
  Advance(20);
  Report("FA01296050100");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "1296050100\n");
}

TEST_F(RigctlServerTest, AReadThatGetsNoAnswerTimesOut) {
  Connect(kWsjt);
  Send(kWsjt, "+f");
  Advance(static_cast<int>(kRigctlWaitLimit.count()) + 100);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "get_freq:\nRPRT -5\n");
}

TEST_F(RigctlServerTest, ValuesClientsReadArePolledWhileTheyReadThem) {
  Connect(kWsjt);
  ReportAll();
  Send(kWsjt, "f");
  Written();
  Advance(200);
  EXPECT_EQ(Written(), "FA;") << "only what clients read";
  Report("FA01296050000");
  Advance(static_cast<int>(kRigctlWantedFor.count()) + 500);
  port_.writes.clear();
  Advance(500);
  EXPECT_EQ(Written(), "") << "no poll once nobody reads";
}

TEST_F(RigctlServerTest, SetsGoToTheRadioWithTheirReadBack) {
  struct SetCase {
    const char* line;
    const char* written;
  };
  const SetCase cases[] = {
      {"F 1296052459.000000", "FA01296052459;FA;"},
      {"I 1296049000", "FB01296049000;FB;"},
      {"M USB 2400", "MD2;BW0240;MD;BW;"},
      {"M PKTUSB -1", "MD6;MD;BW;"},
      {"X CW 500", "MD$3;BW$0050;MD$;BW$;"},
      {"S 1 VFOB", "FT1;FT;"},
      {"S 0 VFOA", "FT0;FT;"},
      {"L KEYSPD 25", "KS025;KS;"},
  };
  Connect(kWsjt);
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.line);
    listener_.answers.clear();
    Written();
    Send(kWsjt, c.line);
    EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
    EXPECT_EQ(Written(), c.written);
  }
}

TEST_F(RigctlServerTest, BadArgumentsAndUnknownCommandsGetTheirCodes) {
  struct CodeCase {
    const char* line;
    const char* answer;
  };
  const CodeCase cases[] = {
      {"F 100000000000", "RPRT -1\n"},
      {"F", "RPRT -1\n"},
      {"M WFM 0", "RPRT -1\n"},
      {"S 1 VFOA", "RPRT -1\n"},
      {"L KEYSPD 99", "RPRT -1\n"},
      {"L AF 0.5", "RPRT -11\n"},
      {"T 7", "RPRT -1\n"},
      {"V MEM", "RPRT -1\n"},
      {"J 100", "RPRT -4\n"},
      {"\\set_powerstat 0", "RPRT -4\n"},
      {"\x01\x02\xff", "RPRT -4\n"},
      {"", ""},
  };
  Connect(kWsjt);
  Written();
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.line);
    listener_.answers.clear();
    Send(kWsjt, c.line);
    ASSERT_EQ(listener_.answers[kWsjt].size(), 1U) << "one answer per line";
    EXPECT_EQ(listener_.AnswersOf(kWsjt), c.answer);
  }
  EXPECT_EQ(Written(), "") << "nothing reached the radio";
}

TEST_F(RigctlServerTest, TheOpenHandshakeAndQuit) {
  Connect(kWsjt);
  Send(kWsjt, "\\chk_vfo");
  Send(kWsjt, "\\get_powerstat");
  Send(kWsjt, "v");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "0\n1\nVFOA\n");
  Send(kWsjt, "\\dump_state");
  EXPECT_TRUE(listener_.AnswersOf(kWsjt).ends_with("done\n"));
  Send(kWsjt, "q");
  EXPECT_TRUE(listener_.AnswersOf(kWsjt).ends_with("RPRT 0\n"));
  EXPECT_EQ(listener_.closed, std::vector<TcpClientId>{kWsjt});
}

TEST_F(RigctlServerTest, EachClientHasItsOwnVfo) {
  Connect(kWsjt);
  Connect(kLogger);
  ReportAll();
  Send(kWsjt, "V VFOB");
  Send(kWsjt, "f");
  Send(kLogger, "f");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n1296048000\n");
  EXPECT_EQ(listener_.AnswersOf(kLogger), "1296050000\n");
  Written();
  Send(kWsjt, "F 1296049000");
  EXPECT_EQ(Written(), "FB01296049000;FB;");
}

TEST_F(RigctlServerTest, SettingVfoAReBasesDopplerSyncWhenTheSetGoesOut) {
  Connect(kWsjt);
  doppler_.CurrentDoppler = -1234.4;
  doppler_.AppliedDoppler = -1200.0;
  doppler_.DopplerOwed = -30;
  doppler_.DopplerCarry = 0.6;
  // The pacer is in a switch's gap: the set waits behind it, and so does the re-base.
  pacer_.Send("SWT13;");
  Written();
  Send(kWsjt, "F 1296060000");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  EXPECT_EQ(doppler_.DopplerOwed, -30) << "steps owed still belong to the old frequency";
  Advance(100);
  EXPECT_EQ(Written(), "FA01296060000;FA;");
  EXPECT_EQ(doppler_.AppliedDoppler, -1234.4);
  EXPECT_EQ(doppler_.DopplerOwed, 0);
  EXPECT_EQ(doppler_.DopplerCarry, 0.0);
}

TEST_F(RigctlServerTest, SettingVfoBLeavesDopplerSyncAlone) {
  Connect(kWsjt);
  doppler_.CurrentDoppler = -1234.4;
  doppler_.AppliedDoppler = -1200.0;
  doppler_.DopplerOwed = -30;
  Send(kWsjt, "I 1296060000");
  EXPECT_EQ(doppler_.DopplerOwed, -30);
  EXPECT_EQ(doppler_.AppliedDoppler, -1200.0);
}

TEST_F(RigctlServerTest, NothingGoesOutWhileASplitOperationRuns) {
  Connect(kWsjt);
  ReportAll();
  Advance(300);
  Written();
  split_busy_ = true;
  Send(kWsjt, "S 1 VFOB");
  Send(kWsjt, "f");
  Advance(200);
  EXPECT_EQ(Written(), "") << "no set and no poll inside the operation";
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "");
  split_busy_ = false;
  Advance(50);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  EXPECT_EQ(Written(), "FT1;FT;FA;");
}

TEST_F(RigctlServerTest, KeyingArmsTheDyingGaspAndUnkeyingDisarmsIt) {
  Connect(kWsjt);
  Written();
  Send(kWsjt, "T 1");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  EXPECT_EQ(Written(), "TX;");
  EXPECT_EQ(port_.dying_gasp, "RX;");
  EXPECT_EQ(server_.PttHolder(), kWsjt);
  Send(kWsjt, "T 0");
  EXPECT_EQ(Written(), "RX;");
  EXPECT_EQ(port_.dying_gasp, "");
  EXPECT_FALSE(server_.PttHolder());
}

TEST_F(RigctlServerTest, TransmitIsRefusedWhileSomeoneElseHoldsIt) {
  Connect(kWsjt);
  Connect(kLogger);
  Send(kWsjt, "T 1");
  Written();
  Send(kLogger, "T 1");
  EXPECT_EQ(listener_.AnswersOf(kLogger), "RPRT -9\n");
  EXPECT_EQ(Written(), "");
  // Receive always goes through, whoever asks.
  Send(kLogger, "T 0");
  EXPECT_EQ(listener_.AnswersOf(kLogger), "RPRT -9\nRPRT 0\n");
  EXPECT_EQ(Written(), "RX;");
  EXPECT_FALSE(server_.PttHolder());

  cq_keyed_ = true;
  port_.SetDyingGasp("RX;");
  Send(kWsjt, "T 1");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\nRPRT -9\n") << "the CQ holds it";
  Send(kWsjt, "T 0");
  EXPECT_EQ(port_.dying_gasp, "RX;") << "still armed for the CQ";
}

TEST_F(RigctlServerTest, KeyingWaitsForTheProgramsOwnSequence) {
  Connect(kWsjt);
  pacer_.Send("SWT13;SWH13;");
  Written();
  Send(kWsjt, "T 1");
  EXPECT_EQ(Written(), "");
  Advance(250);
  EXPECT_EQ(Written(), "SWH13;TX;");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
}

TEST_F(RigctlServerTest, TheHoldersTransmitterIsUnkeyedWhenItGoes) {
  struct GoneCase {
    const char* name;
    std::function<void(RigctlServerTest&)> go;
  };
  const GoneCase cases[] = {
      {"disconnects", [](RigctlServerTest& t) { t.Disconnect(kWsjt); }},
      {"says nothing for 60 s",
       [](RigctlServerTest& t) {
         t.Advance(59'000);
         EXPECT_TRUE(t.server_.PttHolder()) << "not before 60 s";
         t.Advance(1'100);
       }},
      {"the port is turned off", [](RigctlServerTest& t) { t.server_.Apply(0, "127.0.0.1"); }},
      {"the port moves", [](RigctlServerTest& t) { t.server_.Apply(4533, "127.0.0.1"); }},
      {"the window closes", [](RigctlServerTest& t) { t.server_.Shutdown(); }},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Apply(4532, "127.0.0.1");
    Connect(kWsjt);
    Connect(kLogger);
    Send(kWsjt, "T 1");
    ASSERT_EQ(server_.PttHolder(), kWsjt);
    Written();
    statuses_.clear();
    c.go(*this);
    EXPECT_EQ(Written(), "RX;");
    EXPECT_EQ(port_.dying_gasp, "");
    EXPECT_FALSE(server_.PttHolder());
    EXPECT_TRUE(std::ranges::any_of(statuses_, [](const std::string& text) {
      return text.find("transmitter unkeyed") != std::string::npos;
    })) << "said once on standard error";
  }
}

TEST_F(RigctlServerTest, APollingHolderKeepsTheTransmitter) {
  Connect(kWsjt);
  Send(kWsjt, "T 1");
  for (int second = 0; second < 90; ++second) {
    Advance(1000);
    Send(kWsjt, "v");
  }
  EXPECT_EQ(server_.PttHolder(), kWsjt);
}

TEST_F(RigctlServerTest, ExtendedAnswersOfSeveralCommandsOnOneLine) {
  Connect(kWsjt);
  ReportAll();
  Send(kWsjt, ";f m");
  EXPECT_EQ(listener_.AnswersOf(kWsjt),
            "get_freq:;Frequency: 1296050000;RPRT 0\nget_mode:;Mode: CW;Passband: 500;RPRT 0\n");
  ASSERT_EQ(listener_.answers[kWsjt].size(), 1U);
}

}  // namespace
}  // namespace orvalin

namespace orvalin {
namespace {

// VFO A as the K3 would have it after the bytes written: "FA" sets it, "UP0;"/"DN0;" step
// it by a hertz.
std::int64_t VfoAAfter(const std::string& written, std::int64_t start) {
  std::int64_t hz = start;
  std::size_t at = 0;
  while (at < written.size()) {
    const std::size_t end = written.find(';', at);
    const std::string command = written.substr(at, end - at);
    if (command == "UP0")
      ++hz;
    else if (command == "DN0")
      --hz;
    else if (command.starts_with("FA") && command.size() == 13)
      hz = std::stoll(command.substr(2));
    at = end + 1;
  }
  return hz;
}

TEST_F(RigctlServerTest, DopplerSyncStepsOnFromAFrequencyAClientSets) {
  Settings settings;
  bool sync_on = true;
  testing::FakeDopplerView view;
  DopplerTracker tracker(doppler_, link_, settings, sync_on, clock_, loop_, view, port_);
  Connect(kWsjt);
  port_.writes.clear();
  // Doppler Sync is following a fast shift: one tick can send 249 steps, the rest is owed.
  doppler_.AppliedDoppler = -1000.0;
  tracker.ApplyDoppler(-1500.0);
  ASSERT_EQ(doppler_.DopplerOwed, -251);
  // The logging program tunes VFO A; the steps owed from before would move it off.
  Send(kWsjt, "F 1296060000");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  // The echo drifts on by 3 Hz: exactly three steps follow the set.
  tracker.ApplyDoppler(-1503.4);
  const std::string written = Written();
  EXPECT_EQ(written.substr(written.find("FA01296060000;")), "FA01296060000;FA;DN0;DN0;DN0;");
  EXPECT_EQ(VfoAAfter(written, 1296050000), 1296060000 - 3);
}

}  // namespace
}  // namespace orvalin
