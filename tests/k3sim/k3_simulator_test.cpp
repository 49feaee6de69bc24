// The simulator's runner over its pseudo-terminal: link, log, state file, noise, and its
// command line.
#include "k3sim/k3_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "k3sim/sim_arguments.h"
#include "platform/posix/serial_port_posix.h"

namespace orvalin::k3sim {
namespace {

namespace fs = std::filesystem;
constexpr std::chrono::seconds kPatience{10};

class K3SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvalin-k3sim-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads from the port until `count` bytes came or the patience ran out.
  static std::string ReadBytes(SerialPort& port, std::size_t count) {
    std::string got;
    char buffer[256];
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (got.size() < count && std::chrono::steady_clock::now() < give_up) {
      const ReadResult r =
          port.Read(std::span(buffer, std::min(sizeof buffer, count - got.size())));
      if (r.status == ReadStatus::kGone)
        break;
      got.append(buffer, r.count);
    }
    return got;
  }

  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

TEST_F(K3SimulatorTest, LogsCommandsAndRewritesStateFile) {
  Options options;
  options.log_path = folder_ / "k3.log";
  options.state_path = folder_ / "k3.json";
  K3Simulator sim(options);
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));
  ASSERT_TRUE(port.Write("KS030;TX;KS;", std::chrono::seconds(1)));
  EXPECT_EQ(ReadBytes(port, 6), "KS030;");  // the reply follows the file writes
  sim.Stop();

  const std::string json = Slurp(options.state_path);
  EXPECT_NE(json.find("\"cw_speed\": 30,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"transmitting\": true,"), std::string::npos) << json;
  EXPECT_FALSE(fs::exists(options.state_path + ".tmp"));
  const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*))");
  std::istringstream log(Slurp(options.log_path));
  std::vector<std::string> commands;
  for (std::string text; std::getline(log, text);) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    commands.push_back(match[1]);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"KS030;", "TX;", "KS; -> KS030;"}));
  EXPECT_EQ(sim.Snapshot().commands, 3);
}

TEST_F(K3SimulatorTest, LinkPointsAtSlaveWhileItRuns) {
  Options options;
  options.link_path = folder_ / "Com1";
  {
    std::ofstream(folder_ / "Com2") << "not a link";
    Options refused;
    refused.link_path = folder_ / "Com2";
    EXPECT_FALSE(K3Simulator(refused).Ok());  // a file that is not a link is left alone
  }
  std::string slave;
  {
    K3Simulator sim(options);
    ASSERT_TRUE(sim.Ok());
    slave = sim.SlavePath();
    EXPECT_EQ(fs::read_symlink(options.link_path), slave);
    ASSERT_TRUE(sim.Start());
    posix::SerialPortPosix port;
    ASSERT_TRUE(port.Open(options.link_path, 9600));
    ASSERT_TRUE(port.Write("FA;", std::chrono::seconds(1)));
    EXPECT_EQ(ReadBytes(port, 14), "FA00144100000;");
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(options.link_path)));
}

// As on a fresh account, where the settings folder the link goes in is not made yet.
TEST_F(K3SimulatorTest, LinkMakesTheMissingFoldersAboveIt) {
  const fs::path config = folder_ / ".config";
  Options options;
  options.link_path = config / "Q7zrv_Orvalin" / "Com1";
  {
    K3Simulator sim(options);
    ASSERT_TRUE(sim.Ok()) << sim.Error();
    EXPECT_EQ(sim.Error(), "");
    EXPECT_EQ(fs::read_symlink(options.link_path), sim.SlavePath());
    for (const fs::path& made : {config, config / "Q7zrv_Orvalin"}) {
      const fs::perms perms = fs::status(made).permissions();
      EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << made;
      EXPECT_EQ(perms & fs::perms::owner_all, fs::perms::owner_all) << made;
    }
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(options.link_path)));
  EXPECT_TRUE(fs::is_directory(config / "Q7zrv_Orvalin")) << "the folders stay for the program";
}

TEST_F(K3SimulatorTest, LinkThatCannotBeMadeSaysWhy) {
  std::ofstream(folder_ / "file") << "not a folder";
  std::ofstream(folder_ / "Com2") << "not a link";
  const struct {
    const char* name;
    fs::path link;
    std::string error;
  } cases[] = {
      {"a file where a folder should be", folder_ / "file" / "deeper" / "Com1",
       "the folder " + (folder_ / "file").string() + " of the link is a file, not a folder"},
      {"a file that is not a link", folder_ / "Com2",
       (folder_ / "Com2").string() + " is there and is not a link: left alone"},
  };
  for (const auto& c : cases) {
    Options options;
    options.link_path = c.link;
    const K3Simulator sim(options);
    EXPECT_FALSE(sim.Ok()) << c.name;
    EXPECT_EQ(sim.Error(), c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(folder_ / "file" / "deeper"));
}

TEST_F(K3SimulatorTest, RepliesComeInPiecesWithNoiseBetween) {
  Options options;
  options.chunk_bytes = 1;
  options.chunk_gap = std::chrono::milliseconds(1);
  options.noise_rate = 1.0;  // a noise byte before every reply byte
  K3Simulator sim(options);
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));
  ASSERT_TRUE(port.Write("KS;", std::chrono::seconds(1)));
  const std::string got = ReadBytes(port, 12);
  ASSERT_EQ(got.size(), 12u);
  std::string reply;
  for (std::size_t i = 1; i < got.size(); i += 2)
    reply += got[i];
  EXPECT_EQ(reply, "KS020;");
}

// Log lines without their time stamps.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream log(text);
  for (std::string line; std::getline(log, line);)
    lines.push_back(line.substr(line.find(' ') + 1));
  return lines;
}

TEST_F(K3SimulatorTest, FrontPanelReportsOnTheLineAndInTheLog) {
  Options options;
  options.initial.ai_mode = 2;
  options.log_path = folder_ / "k3.log";
  K3Simulator sim(options);
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));
  ASSERT_TRUE(sim.TurnVfoA(25));
  EXPECT_EQ(ReadBytes(port, 14), "FA00144100025;");
  ASSERT_TRUE(sim.PressRev());
  EXPECT_EQ(ReadBytes(port, 4), "?;?;");
  ASSERT_TRUE(port.Write("KS;", std::chrono::seconds(1)));
  EXPECT_EQ(ReadBytes(port, 2), "?;");
  ASSERT_TRUE(sim.ReleaseRev());
  ASSERT_TRUE(sim.KeyPtt(true));
  ASSERT_TRUE(sim.KeyPtt(false));
  sim.Stop();
  EXPECT_EQ(sim.Snapshot().refused, 1);
  EXPECT_EQ(LogLines(Slurp(options.log_path)),
            (std::vector<std::string>{
                "panel: vfo-a +25 -> FA00144100025;", "panel: rev press -> ?;?;", "KS; -> ?;",
                "panel: rev release -> FR0;FT0;FA00144100025;FB00144100000;FR0;FT0;",
                "panel: ptt on -> IF00144100025     +000000 0013000001 ;",
                "panel: ptt off -> IF00144100025     +000000 0003000001 ;"}));
}

// With the timing model a band change holds the query behind it for about half a second,
// and the log says how long it waited.
TEST_F(K3SimulatorTest, TimingModelHoldsCommandsBehindABandChange) {
  Options options;
  options.timing = true;
  options.log_path = folder_ / "k3.log";
  K3Simulator sim(options);
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(port.Write("FA01296000000;FA;", std::chrono::seconds(1)));
  EXPECT_EQ(ReadBytes(port, 14), "FA01296000000;");
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(400));
  sim.Stop();
  EXPECT_EQ(sim.Snapshot().queued, 1);
  const auto lines = LogLines(Slurp(options.log_path));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "FA01296000000;");
  const std::regex waited(R"(FA; -> FA01296000000; \(waited (\d+) ms\))");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[1], match, waited)) << lines[1];
  EXPECT_GE(std::stoi(match[1]), 400);
  EXPECT_LE(std::stoi(match[1]), 500);
}

TEST_F(K3SimulatorTest, TimingModelLogsLostBytes) {
  Options options;
  options.timing = true;
  options.log_path = folder_ / "k3.log";
  K3Simulator sim(options);
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));
  std::string queries;
  for (int i = 0; i < 30; ++i)
    queries += "KS;";
  ASSERT_TRUE(port.Write("FA01296000000;" + queries, std::chrono::seconds(1)));
  EXPECT_EQ(ReadBytes(port, 26 * 6).size(), 26u * 6);
  sim.Stop();
  EXPECT_EQ(sim.Snapshot().lost_bytes, 10);
  const auto lines = LogLines(Slurp(options.log_path));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "lost: ;KS;KS;KS;"), lines.end());
}

TEST_F(K3SimulatorTest, UnplugMakesThePortGoAway) {
  K3Simulator sim(Options{});
  ASSERT_TRUE(sim.Start());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(sim.SlavePath(), 38400));
  sim.Unplug();
  char buffer[8];
  EXPECT_EQ(port.Read(buffer).status, ReadStatus::kGone);
  EXPECT_FALSE(sim.Inject("KS020;"));
}

struct ArgumentCase {
  const char* name;
  std::vector<std::string_view> args;
  Action action;
  std::function<void(const Options&)> check = [](const Options&) {};
};

class SimArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(SimArgumentsTest, Parses) {
  const ArgumentCase& c = GetParam();
  const Arguments parsed = ParseArguments(c.args);
  EXPECT_EQ(parsed.action, c.action) << parsed.error;
  EXPECT_EQ(parsed.error.empty(), c.action != Action::kUsageError);
  if (parsed.action == Action::kRun)
    c.check(parsed.options);
}

using ms = std::chrono::milliseconds;

INSTANTIATE_TEST_SUITE_P(
    Cases, SimArgumentsTest,
    ::testing::Values(
        ArgumentCase{"NoneRunsWithDefaults",
                     {},
                     Action::kRun,
                     [](const Options& o) {
                       EXPECT_EQ(o.reply_delay, ms(0));
                       EXPECT_EQ(o.chunk_bytes, 0u);
                       EXPECT_EQ(o.initial.cw_speed, 20);
                     }},
        ArgumentCase{"ValuesJoinedOrSeparate",
                     {"--delay=15", "--chunk", "3", "--noise=0.25", "--seed", "7",
                      "--link=/tmp/Com1", "--vfo-a", "1296050000", "--speed=60", "--vox=1"},
                     Action::kRun,
                     [](const Options& o) {
                       EXPECT_EQ(o.reply_delay, ms(15));
                       EXPECT_EQ(o.chunk_bytes, 3u);
                       EXPECT_DOUBLE_EQ(o.noise_rate, 0.25);
                       EXPECT_EQ(o.noise_seed, 7u);
                       EXPECT_EQ(o.link_path, "/tmp/Com1");
                       EXPECT_EQ(o.initial.vfo_a_hz, 1296050000);
                       EXPECT_EQ(o.initial.cw_speed, 60);
                       EXPECT_TRUE(o.initial.vox);
                     }},
        ArgumentCase{"ModelOptions",
                     {"--timing", "--fine-off", "--ai", "2", "--panel=/tmp/panel", "--signal=-12"},
                     Action::kRun,
                     [](const Options& o) {
                       EXPECT_TRUE(o.timing);
                       EXPECT_FALSE(o.initial.fine);
                       EXPECT_EQ(o.initial.ai_mode, 2);
                       EXPECT_EQ(o.initial.signal_db, -12);
                     }},
        ArgumentCase{"FineAndNoTimingByDefault",
                     {},
                     Action::kRun,
                     [](const Options& o) {
                       EXPECT_FALSE(o.timing);
                       EXPECT_TRUE(o.initial.fine);
                       EXPECT_EQ(o.initial.ai_mode, 0);
                     }},
        ArgumentCase{"FlagWithValue", {"--timing=1"}, Action::kUsageError},
        ArgumentCase{"AutoInfoFour", {"--ai=4"}, Action::kUsageError},
        ArgumentCase{"SignalPastAnyMeter", {"--signal=201"}, Action::kUsageError},
        ArgumentCase{"EmptyPanel", {"--panel="}, Action::kUsageError},
        ArgumentCase{"Help", {"--delay=5", "--help"}, Action::kHelp},
        ArgumentCase{"Version", {"-V"}, Action::kVersion},
        ArgumentCase{"UnknownOption", {"--bogus"}, Action::kUsageError},
        ArgumentCase{"MissingValue", {"--log"}, Action::kUsageError},
        ArgumentCase{"EmptyPath", {"--state-file="}, Action::kUsageError},
        ArgumentCase{"NoiseAboveOne", {"--noise=2"}, Action::kUsageError},
        ArgumentCase{"NegativeDelay", {"--delay=-1"}, Action::kUsageError},
        ArgumentCase{"TrailingJunk", {"--chunk=3x"}, Action::kUsageError},
        ArgumentCase{"StrayArgument", {"fast"}, Action::kUsageError}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin::k3sim
