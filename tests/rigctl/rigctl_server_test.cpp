#include "rigctl/rigctl_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_tcp_listener.h"
#include "k3sim/k3_model.h"
#include "radio/k3_commands.h"
#include "rigctl/rigctl_eviction.h"
#include "tracking/doppler_tick.h"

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
    link_.Readings.vfo_a_hz.value = 1296050000;
    link_.Readings.vfo_b_hz.value = 1296048000;
    server_.Apply(4532, "127.0.0.1");
  }

  // The K3 reports `text` (without ";") now.
  void Report(std::string_view text) {
    if (text == "?")
      link_.Readings.refused = clock_.now;
    else
      TakeReport(text, clock_.now, link_.Readings);
    server_.OnRadioReport();
  }
  // The simulated K3 takes what was written since it last looked, and answers at once.
  void RadioAnswers() {
    while (radio_on_ && heard_ < port_.writes.size()) {
      for (const auto& exchange : k3_.Receive(port_.writes[heard_++])) {
        std::string_view reply = exchange.reply;
        while (!reply.empty()) {
          const std::size_t end = reply.find(';');
          Report(reply.substr(0, end));
          reply.remove_prefix(end == std::string_view::npos ? reply.size() : end + 1);
        }
      }
    }
  }
  static k3sim::K3State OnTwentyThreeCm() {
    k3sim::K3State state;
    state.vfo_a_hz = 1296050000;
    state.vfo_b_hz = 1296048000;
    state.bandwidth_a = 50;
    state.bandwidth_b = 50;
    state.split = true;
    state.cw_speed = 25;
    return state;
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
    RadioAnswers();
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
      RadioAnswers();
    }
  }
  std::string Written() {
    RadioAnswers();
    std::string all = port_.Written();
    port_.writes.clear();
    heard_ = 0;
    return all;
  }

  FakeTcpListener listener_;
  FakeEventLoop loop_;
  FakeClock clock_;
  FakeSerialPort port_;
  k3sim::K3Model k3_{OnTwentyThreeCm()};
  bool radio_on_ = true;   // false: the K3 hears nothing and says nothing
  std::size_t heard_ = 0;  // writes the K3 has taken
  LinkState link_;
  DopplerState doppler_;
  CatPacer pacer_{port_, loop_, link_};
  bool split_busy_ = false;
  bool cq_keyed_ = false;
  std::vector<std::string> statuses_;
  int keying_changes_ = 0;
  RigctlServer server_{listener_, loop_, clock_,
                       RigctlRadio{link_, doppler_, pacer_, port_, [this] { return split_busy_; },
                                   [this] { return cq_keyed_; }, [this] { ++keying_changes_; }},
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

TEST_F(RigctlServerTest, ANinthClientTakesThePlaceOfTheLongestIdleWithoutPtt) {
  // Eight clients: 1 keys and then idles longest; 2 is the longest idle of the others.
  Connect(1);
  Send(1, "T 1");
  for (TcpClientId id = 2; id <= 8; ++id) {
    Advance(100);
    Connect(id);
  }
  Advance(100);
  for (TcpClientId id = 3; id <= 8; ++id)
    Send(id, "v");
  Connect(9);
  EXPECT_EQ(listener_.closed, std::vector<TcpClientId>{2});
  EXPECT_EQ(statuses_.back(),
            "Rig-control port 4532: 8 clients; transmitter keyed by 127.0.0.1:40001");
  EXPECT_EQ(server_.PttHolder(), TcpClientId{1}) << "the holder keeps its place";
  Send(9, "v");
  EXPECT_EQ(listener_.AnswersOf(9), "VFOA\n");
  Send(2, "v");
  EXPECT_EQ(listener_.AnswersOf(2), "") << "the evicted client is answered no more";
}

TEST_F(RigctlServerTest, ClientToEvictKeepsThePttHolder) {
  const ClientActivity clients[] = {{1, 0, true}, {2, 50, false}, {3, 50, false}, {4, 70, false}};
  EXPECT_EQ(ClientToEvict(clients), TcpClientId{2}) << "of equals, the first connected";
  const ClientActivity holder_only[] = {{1, 0, true}};
  EXPECT_FALSE(ClientToEvict(holder_only));
}

TEST_F(RigctlServerTest, AnAddressOpenToTheNetworkIsSaidOnTheStatusLine) {
  struct AddressCase {
    const char* address;
    bool open;
  };
  const AddressCase cases[] = {
      {"127.0.0.1", false},        {"127.1.2.3", false}, {"::1", false}, {"0:0:0:0:0:0:0:1", false},
      {"::ffff:127.0.0.1", false}, {"0.0.0.0", true},    {"::", true},   {"192.168.1.20", true},
      {"fe80::1", true},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    server_.Apply(4532, c.address);
    EXPECT_EQ(statuses_.back(), c.open
                                    ? "Rig-control port 4532: no clients; open to the network on " +
                                          std::string(c.address) + ", no password"
                                    : "Rig-control port 4532: no clients");
  }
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
  radio_on_ = false;  // the K3's answer comes when the test says
  Advance(static_cast<int>(kRigctlFreshness.count()) + 50);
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
  radio_on_ = false;
  Send(kWsjt, "+f");
  Advance(static_cast<int>(kRigctlWaitLimit.count()) + 100);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "get_freq:\nRPRT -5\n");
}

TEST_F(RigctlServerTest, TheK3IsAskedOnlyForWhatClientsReadAsOftenAsTheyReadIt) {
  Connect(kWsjt);
  Connect(kLogger);
  ReportAll();
  Written();
  Send(kWsjt, "f");
  Send(kLogger, "f");
  EXPECT_EQ(Written(), "") << "fresh reports answer";
  Advance(static_cast<int>(kRigctlRefreshAge.count()) + 50);
  EXPECT_EQ(Written(), "") << "nothing asked while no client reads";
  Send(kWsjt, "f");
  Send(kLogger, "f");
  Send(kWsjt, "t");
  EXPECT_EQ(Written(), "FA;TQ;") << "one query for both readers, only what they read";
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "1296050000\n1296050000\n0\n");
  Advance(2000);
  EXPECT_EQ(Written(), "");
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
      {"M PKTUSB -1", "MD6;DT0;MD;BW;DT;"},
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

TEST_F(RigctlServerTest, WritesTheK3RefusesAreAnsweredRejected) {
  Connect(kWsjt);
  ReportAll();
  k3_.Operate({k3sim::PanelControl::kRev, 0, true});  // REV held: "?;" to every command
  const char* const lines[] = {"F 1296060000", "I 1296049000", "M USB 2400", "X CW 500",
                               "S 0 VFOA",     "L KEYSPD 30",  "T 0"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    listener_.answers.clear();
    ReportAll();
    Send(kWsjt, line);
    Advance(1000);  // "TX;" and "RX;" are tried again
    EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT -9\n");
  }
  // Keying is tried kRigctlPttTries times, then the transmitter is unkeyed.
  listener_.answers.clear();
  Written();
  Send(kWsjt, "T 1");
  Advance(1000);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT -9\n");
  EXPECT_EQ(Written(), "TX;TQ;TX;TQ;TX;TQ;RX;");
  EXPECT_FALSE(server_.PttHolder());
  EXPECT_EQ(port_.dying_gasp, "");
  // REV let go: the same writes are taken and confirmed.
  k3_.Operate({k3sim::PanelControl::kRev, 0, false});
  listener_.answers.clear();
  for (const char* line : lines)
    Send(kWsjt, line);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
}

TEST_F(RigctlServerTest, AReadBackElsewhereIsRejectedAndSilenceTimesOut) {
  Connect(kWsjt);
  radio_on_ = false;
  Send(kWsjt, "F 1296060000");
  Advance(20);
  Report("FA01296050000");  // the K3 stayed where it was
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "") << "the read-back may answer an earlier query";
  Advance(static_cast<int>(kRigctlRefusalGrace.count()) + 50);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT -9\n");
  listener_.answers.clear();
  Send(kWsjt, "F 1296060000");
  Report("FA01296060005");  // the ignored hertz digit: still the set frequency
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  listener_.answers.clear();
  Send(kWsjt, "L KEYSPD 30");
  Advance(static_cast<int>(kRigctlWaitLimit.count()) - 100);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "");
  Advance(200);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT -5\n") << "a radio that does not answer";
}

TEST_F(RigctlServerTest, SplitNeverCrossesBands) {
  k3sim::K3State state = OnTwentyThreeCm();
  state.vfo_a_hz = 432065000;  // VFO A moved to 70 cm, VFO B still on 23 cm
  state.split = false;
  k3_ = k3sim::K3Model(state);
  Connect(kWsjt);
  Send(kWsjt, "I 1296049000");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT -1\n") << "a split frequency on another band";
  Written();
  listener_.answers.clear();
  Send(kWsjt, "S 1 VFOB");
  Advance(static_cast<int>(k3::kBandChangeGap.count()) + 50);  // VFO B changes band
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  EXPECT_NE(Written().find("FB00432065000;FT1;FB;FT;"), std::string::npos)
      << "VFO B to VFO A first";
  EXPECT_TRUE(k3_.State().split);
  EXPECT_EQ(k3_.State().vfo_b_hz, 432065000);
  Send(kWsjt, "I 432066000");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\nRPRT 0\n");
}

TEST_F(RigctlServerTest, ReadsAfterPacedWritesWaitForThem) {
  Connect(kWsjt);
  Connect(kLogger);
  // Three band changes, each holding the next command kBandChangeGap, then a mode.
  for (const char* line : {"F 144100000", "F 432100000", "F 1296050000", "M USB 0", "m"})
    Send(kWsjt, line);
  Send(kLogger, "f");
  Advance(3000);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\nUSB\n2700\n");
  EXPECT_EQ(listener_.AnswersOf(kLogger).find("RPRT"), std::string::npos)
      << listener_.AnswersOf(kLogger);
}

TEST_F(RigctlServerTest, TheHoldersAddressIsOnTheStatusLine) {
  Connect(kWsjt);
  Send(kWsjt, "T 1");
  EXPECT_EQ(RigctlStatusText(server_.Status()),
            "Rig-control port 4532: 1 client; transmitter keyed by 127.0.0.1:40001");

  Send(kWsjt, "T 0");
  EXPECT_EQ(RigctlStatusText(server_.Status()), "Rig-control port 4532: 1 client");
}

TEST_F(RigctlServerTest, ModesTakeTheirNormalPassbandAndDataA) {
  struct ModeCase {
    const char* line;
    const char* written;
    int bandwidth_units;  // the K3's afterwards
    int data_sub_mode;
  };
  const ModeCase cases[] = {
      {"M CW 0", "MD3;BW0050;MD;BW;", 50, 3},
      {"M USB 0", "MD2;BW0270;MD;BW;", 270, 3},
      {"M AM 0", "MD5;BW0600;MD;BW;", 600, 3},
      {"M FM 0", "MD4;MD;BW;", 600, 3},  // FM's passband is fixed
      {"M PKTUSB 3000", "MD6;BW0300;DT0;MD;BW;DT;", 300, 0},
      {"M LSB -1", "MD1;MD;BW;", 300, 0},  // -1 keeps the passband
      {"M PKTLSB 0", "MD9;BW0270;DT0;MD;BW;DT;", 270, 0},
      {"X CW 0", "MD$3;BW$0050;MD$;BW$;", 270, 0},
  };
  Connect(kWsjt);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.line);
    listener_.answers.clear();
    Written();
    if (c.data_sub_mode == 3)
      k3_.Execute("DT3");  // PSK D, left from another program
    Send(kWsjt, c.line);
    EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
    EXPECT_EQ(Written(), c.written);
    EXPECT_EQ(k3_.State().bandwidth_a, c.bandwidth_units);
    EXPECT_EQ(k3_.State().data_sub_mode, c.data_sub_mode);
  }
  EXPECT_EQ(k3_.State().bandwidth_b, 50);
}

TEST_F(RigctlServerTest, LevelsFunctionsRitXitAndMorseDriveTheK3) {
  struct LevelCase {
    const char* line;
    const char* answer;
    const char* written;
  };
  const LevelCase cases[] = {
      {"l RFPOWER", "1.000000\n", "PC;"},
      {"L RFPOWER 0.5", "RPRT 0\n", "PC050;PC;"},
      {"l RFPOWER", "0.500000\n", ""},
      {"l AGC", "3\n", "GT;"},
      {"L AGC 2", "RPRT 0\n", "GT002;GT;"},
      {"u RIT", "0\n", "RT;"},
      {"U RIT 1", "RPRT 0\n", "RT1;RT;"},
      {"U XIT 1", "RPRT 0\n", "XT1;XT;"},
      {"J -120", "RPRT 0\n", "RO-0120;RO;"},
      {"j", "-120\n", ""},
      {"Z 250", "RPRT 0\n", "RO+0250;RO;"},
      {"z", "250\n", ""},
      {"b CQ CQ DE K1ABC K1ABC K1ABC EME", "RPRT 0\n", "KY CQ CQ DE K1ABC K1ABC K1A;KY BC EME;KY;"},
      {"l STRENGTH", "-3\n", "SMH;"},  // the simulator hears S9: SMH040
  };
  Connect(kWsjt);
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.line);
    listener_.answers.clear();
    Written();
    Send(kWsjt, c.line);
    EXPECT_EQ(listener_.AnswersOf(kWsjt), c.answer);
    EXPECT_EQ(Written(), c.written);
  }
  const k3sim::K3State& k3 = k3_.State();
  EXPECT_EQ(k3.power_watts, 50);
  EXPECT_EQ(k3.agc, 2);
  EXPECT_TRUE(k3.rit);
  EXPECT_TRUE(k3.xit);
  EXPECT_EQ(k3.rit_offset_hz, 250);
  EXPECT_EQ(k3.keyed_text, "CQ CQ DE K1ABC K1ABC K1ABC EME");
}

TEST_F(RigctlServerTest, BadArgumentsAndUnknownCommandsGetTheirCodes) {
  struct CodeCase {
    const char* line;
    const char* answer;
  };
  const CodeCase cases[] = {
      {"F 100000000000", "RPRT -1\n"},
      // Nothing a K3 can tune, by itself or through a transverter band.
      {"F 1", "RPRT -1\n"},
      {"F 499999", "RPRT -1\n"},
      {"F 30000001", "RPRT -1\n"},
      {"F 40000000", "RPRT -1\n"},
      {"F 54000001", "RPRT -1\n"},
      {"F 100000000", "RPRT -1\n"},
      {"F 1000000000", "RPRT -1\n"},
      {"F 99999000000", "RPRT -1\n"},
      {"F 99999999999", "RPRT -1\n"},
      {"I 40000000", "RPRT -1\n"},
      {"F", "RPRT -1\n"},
      {"M WFM 0", "RPRT -1\n"},
      {"S 1 VFOA", "RPRT -1\n"},
      {"L KEYSPD 99", "RPRT -1\n"},
      {"L AF 0.5", "RPRT -11\n"},
      {"T 7", "RPRT -1\n"},
      {"V MEM", "RPRT -1\n"},
      {"Y 1", "RPRT -4\n"},
      {"J 10000", "RPRT -1\n"},
      {"L RFPOWER 1.5", "RPRT -1\n"},
      {"L AGC 6", "RPRT -1\n"},
      {"U NB 1", "RPRT -11\n"},
      {"b", "RPRT -1\n"},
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
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "") << "answered once the radio confirms it";
  EXPECT_EQ(doppler_.DopplerOwed, -30) << "steps owed still belong to the old frequency";
  Advance(100);
  EXPECT_EQ(Written(), "FA01296060000;FA;");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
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
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n1296050000\n");
  // The split asks where both VFOs are first: VFO B must be on VFO A's band.
  EXPECT_EQ(Written(), "FA;FB;FT1;FT;");
}

TEST_F(RigctlServerTest, KeyingArmsTheDyingGaspAndUnkeyingDisarmsIt) {
  Connect(kWsjt);
  Written();
  Send(kWsjt, "T 1");
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\n");
  EXPECT_EQ(Written(), "TX;TQ;");
  EXPECT_EQ(port_.dying_gasp, "RX;");
  EXPECT_EQ(server_.PttHolder(), kWsjt);
  Send(kWsjt, "T 0");
  EXPECT_EQ(Written(), "RX;TQ;");
  EXPECT_EQ(port_.dying_gasp, "");
  EXPECT_FALSE(server_.PttHolder());
}

// The operator's Stop unkeys the holder; the window hears of each change and names the
// holder by its address.
TEST_F(RigctlServerTest, StopUnkeysTheHolderAndTheWindowHearsOfEachChange) {
  listener_.Connect(kWsjt, "127.0.0.1:40312");
  loop_.RunPending();
  server_.UnkeyHolder();
  EXPECT_EQ(Written(), "") << "nobody holds it: nothing to send";
  Send(kWsjt, "T 1");
  EXPECT_EQ(keying_changes_, 1);
  EXPECT_EQ(server_.PttHolderAddress(), "127.0.0.1:40312");
  Send(kWsjt, "T 1");
  EXPECT_EQ(keying_changes_, 1) << "already its own";
  Written();
  server_.UnkeyHolder();
  EXPECT_EQ(Written(), "RX;");
  EXPECT_EQ(port_.dying_gasp, "");
  EXPECT_FALSE(server_.PttHolder());
  EXPECT_EQ(server_.PttHolderAddress(), "");
  EXPECT_EQ(keying_changes_, 2);
  EXPECT_NE(statuses_.back().find("transmitter unkeyed: the operator pressed Stop"),
            std::string::npos);
  Send(kWsjt, "T 1");
  Send(kWsjt, "T 0");
  EXPECT_EQ(keying_changes_, 4);
  EXPECT_EQ(listener_.AnswersOf(kWsjt), "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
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
  EXPECT_EQ(Written(), "RX;TQ;");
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
  EXPECT_EQ(Written(), "SWH13;TX;TQ;");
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
  testing::FakeAstronomyWorker worker;
  DopplerTracker tracker(doppler_, link_, settings, sync_on, clock_, loop_, view, port_, worker);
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
