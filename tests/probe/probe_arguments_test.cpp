// orvalin-probe's command line: each option reaches its field, and every wrong command
// line is a usage error that says what was wrong.
#include "probe/probe_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvalin::probe {
namespace {

Arguments Parse(std::vector<std::string_view> args) {
  return ParseArguments(args);
}

TEST(ProbeArguments, NoOptionAsksForNoAid) {
  const Arguments a = Parse({});
  EXPECT_EQ(a.action, Action::kRun);
  EXPECT_FALSE(a.options.startup_stats);
  EXPECT_EQ(a.options.screenshot, "");
  EXPECT_EQ(a.options.screenshot_delay_ms, 3000);
  EXPECT_EQ(a.options.screenshot_open, "");
}

TEST(ProbeArguments, EachOptionReachesItsField) {
  const Arguments a = Parse({"--startup-stats", "--screenshot", "/tmp/a b.png",
                             "--screenshot-delay=0", "--screenshot-open", "Setup"});
  ASSERT_EQ(a.action, Action::kRun) << a.error;
  EXPECT_TRUE(a.options.startup_stats);
  EXPECT_EQ(a.options.screenshot, "/tmp/a b.png");
  EXPECT_EQ(a.options.screenshot_delay_ms, 0);
  EXPECT_EQ(a.options.screenshot_open, "Setup");

  const Arguments b = Parse({"--screenshot=x.png", "--screenshot-delay", "600000"});
  ASSERT_EQ(b.action, Action::kRun) << b.error;
  EXPECT_EQ(b.options.screenshot, "x.png");
  EXPECT_EQ(b.options.screenshot_delay_ms, 600000);
}

TEST(ProbeArguments, HelpAndVersionWinOverTheRest) {
  EXPECT_EQ(Parse({"--startup-stats", "-h"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--help", "--no-such"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, Action::kVersion);
}

struct BadLine {
  const char* name;
  std::vector<std::string_view> args;
  const char* says;
};

TEST(ProbeArguments, EveryWrongLineIsAUsageErrorThatSaysWhy) {
  const BadLine cases[] = {
      {"unknown option", {"--no-such"}, "unrecognized option '--no-such'"},
      {"plain argument", {"shot.png"}, "unexpected argument 'shot.png'"},
      {"single dash", {"-x"}, "unrecognized option '-x'"},
      {"flag with a value", {"--startup-stats=1"}, "doesn't allow an argument"},
      {"missing file", {"--screenshot"}, "'--screenshot' requires an argument"},
      {"empty file", {"--screenshot="}, "invalid value '' for '--screenshot'"},
      {"empty caption", {"--screenshot=a.png", "--screenshot-open="}, "invalid value ''"},
      {"negative delay", {"--screenshot=a.png", "--screenshot-delay=-1"}, "invalid value '-1'"},
      {"delay not a number", {"--screenshot=a.png", "--screenshot-delay=3s"}, "invalid value"},
      {"delay too long", {"--screenshot=a.png", "--screenshot-delay=600001"}, "invalid value"},
      {"delay without screenshot", {"--screenshot-delay=0"}, "need '--screenshot'"},
      {"button without screenshot",
       {"--startup-stats", "--screenshot-open=Setup"},
       "need '--screenshot'"},
  };
  for (const BadLine& c : cases) {
    const Arguments a = Parse(c.args);
    EXPECT_EQ(a.action, Action::kUsageError) << c.name;
    EXPECT_NE(a.error.find(c.says), std::string::npos) << c.name << ": " << a.error;
  }
}

}  // namespace
}  // namespace orvalin::probe
