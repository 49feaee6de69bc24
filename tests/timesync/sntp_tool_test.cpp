// orvalin-sntp against the loopback test server: its output, messages and exit statuses.
// The tool is never run with --set here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "sntp_test_server.h"

namespace orvalin {
namespace {

using testing::Datagram;
using testing::GoodReply;
using testing::SntpTestServer;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun RunTool(const std::string& arguments) {
  const std::string err_path = ::testing::TempDir() + "orvalin_sntp_tool_stderr";
  const std::string command =
      std::string(ORVALIN_SNTP_TOOL) + " " + arguments + " 2>" + err_path + " </dev/null";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  char buffer[256];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.out.append(buffer, got);
  const int wait_status = ::pclose(pipe);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  std::ifstream err(err_path);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

enum class Server { kNone, kGood, kStratumZero, kTransmitBeforeReceive, kSilent };

struct ToolCase {
  const char* name;
  Server server;
  const char* arguments;  // "{port}" stands for the test server's port
  int status;
  const char* out;  // expected in stdout ("" for nothing)
  const char* err;  // expected in stderr ("" for nothing)
};

const ToolCase kToolCases[] = {
    {"good_reply", Server::kGood, "127.0.0.1 --port {port}", 0,
     "server 127.0.0.1 port {port}: stratum 2\noffset +", ""},
    {"port_after_equals", Server::kGood, "--port={port} 127.0.0.1", 0, "stratum 2", ""},
    {"rejected_reply", Server::kStratumZero, "127.0.0.1 --port {port}", 3, "",
     "reply rejected: stratum outside 1..15 (StratumInRange)"},
    {"transmit_before_receive", Server::kTransmitBeforeReceive, "127.0.0.1 --port {port}", 3, "",
     "reply rejected: reply sent before the request arrived (T3 < T2) "
     "(TransmitNotBeforeReceive)"},
    {"no_answer", Server::kSilent, "127.0.0.1 --port {port} --timeout 200", 1, "", "no answer"},
    {"name_not_found", Server::kNone, "no-such-host.invalid", 4, "", "host name not found"},
    {"missing_host", Server::kNone, "", 2, "", "Try 'orvalin-sntp --help'"},
    {"two_hosts", Server::kNone, "a b", 2, "", "unexpected argument 'b'"},
    {"port_zero", Server::kNone, "127.0.0.1 --port 0", 2, "", "invalid port '0'"},
    {"port_not_a_number", Server::kNone, "127.0.0.1 --port 12x", 2, "", "invalid port '12x'"},
    {"timeout_without_value", Server::kNone, "127.0.0.1 --timeout", 2, "",
     "option needs a value '--timeout'"},
    {"unknown_option", Server::kNone, "127.0.0.1 --frobnicate", 2, "",
     "unrecognised option '--frobnicate'"},
    {"bracket_not_closed", Server::kNone, "[::1", 2, "", "invalid host '[::1'"},
    {"bracket_empty", Server::kNone, "[]:123", 2, "", "invalid host '[]:123'"},
    {"bracket_then_junk", Server::kNone, "[::1]x", 2, "", "invalid host '[::1]x'"},
    {"bracket_port_zero", Server::kNone, "[::1]:0", 2, "", "invalid port '[::1]:0'"},
    {"bracket_port_and_option_differ", Server::kNone, "[::1]:123 --port 124", 2, "",
     "port given twice '[::1]:123'"},
    {"help", Server::kNone, "--help", 0, "Usage: orvalin-sntp HOST", ""},
    {"version", Server::kNone, "--version", 0, "orvalin-sntp (Orvalin) ", ""},
};

std::string WithPort(std::string text, std::uint16_t port) {
  for (auto at = text.find("{port}"); at != std::string::npos; at = text.find("{port}")) {
    text.replace(at, 6, std::to_string(port));
  }
  return text;
}

std::unique_ptr<SntpTestServer> StartServer(Server kind) {
  switch (kind) {
    case Server::kNone:
      return nullptr;
    case Server::kGood:
      return std::make_unique<SntpTestServer>(
          [](auto request) { return GoodReply(request, 2.0, 0.0); });
    case Server::kStratumZero:
      return std::make_unique<SntpTestServer>([](auto request) {
        Datagram reply = GoodReply(request, 2.0, 0.0);
        reply[1] = 0;
        return reply;
      });
    case Server::kTransmitBeforeReceive:
      return std::make_unique<SntpTestServer>(
          [](auto request) { return GoodReply(request, 2.0, -1.0); });
    case Server::kSilent:
      return std::make_unique<SntpTestServer>([](auto) { return std::optional<Datagram>(); });
  }
  return nullptr;
}

class SntpToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(SntpToolTest, PrintsAndExitsAsDocumented) {
  const ToolCase& c = GetParam();
  const auto server = StartServer(c.server);
  const std::uint16_t port = server ? server->Port() : 0;

  const ToolRun run = RunTool(WithPort(c.arguments, port));

  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  const std::string out = WithPort(c.out, port);
  const std::string err = WithPort(c.err, port);
  if (out.empty()) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_NE(run.out.find(out), std::string::npos) << run.out;
  }
  if (err.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
  }
}

// The test server answers 2 s ahead of the request's stamp and at once, so the offset is
// 2 s less half the round trip, which the tool reads on the real clock.
TEST(OrvalinSntp, PrintsTheMeasuredOffsetAndDelay) {
  SntpTestServer server([](auto request) { return GoodReply(request, 2.0, 0.0); });
  const ToolRun run = RunTool("127.0.0.1 --port " + std::to_string(server.Port()));
  ASSERT_EQ(run.status, 0) << run.err;

  double offset = 0.0;
  double delay = 0.0;
  const auto lines = run.out.find("offset ");
  ASSERT_NE(lines, std::string::npos) << run.out;
  ASSERT_EQ(std::sscanf(run.out.c_str() + lines, "offset %lf s\ndelay %lf s", &offset, &delay), 2)
      << run.out;
  EXPECT_NEAR(offset, 2.0 - delay / 2, 0.002) << run.out;
  EXPECT_LT(delay, 2.0) << run.out;
}

// The offset line, or NaN when there is none.
double PrintedOffset(const std::string& out) {
  double offset = std::nan("");
  const auto line = out.find("offset ");
  if (line != std::string::npos)
    (void)std::sscanf(out.c_str() + line, "offset %lf s", &offset);
  return offset;
}

// A server 50 years ahead is 50 years ahead, across the 2036 wrap of the NTP seconds.
TEST(OrvalinSntp, PrintsTheTrueOffsetOfAServerIn2076) {
  constexpr double kFiftyYears = 1577923200.0;
  SntpTestServer server([](auto request) { return GoodReply(request, kFiftyYears, 0.0); });
  const ToolRun run = RunTool("127.0.0.1 --port " + std::to_string(server.Port()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NEAR(PrintedOffset(run.out), kFiftyYears, 1.0) << run.out;
}

TEST(OrvalinSntp, AsksAServerOnIpv6Loopback) {
  if (!testing::Ipv6LoopbackUsable())
    GTEST_SKIP() << "no ::1 on this machine";
  SntpTestServer server([](auto request) { return GoodReply(request, 2.0, 0.0); },
                        testing::Loopback::kIpv6);
  const std::string port = std::to_string(server.Port());
  for (const std::string& arguments : {"::1 --port " + port, "[::1]:" + port}) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    EXPECT_NE(run.out.find("server ::1 port " + port + ": stratum 2"), std::string::npos)
        << run.out;
    EXPECT_NEAR(PrintedOffset(run.out), 2.0, 0.1) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(OrvalinSntp, SntpToolTest, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin
