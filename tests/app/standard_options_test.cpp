#include "app/standard_options.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// getopt's rules: the first of --help and --version wins wherever it stands, an unknown
// option before it is an error, a stray argument only when neither comes.
TEST(StandardOptions, AnswersAsGetoptWould) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool handled;
    int status;
    const char* out_starts;
    const char* err;
  } kCases[] = {
      {"no arguments: the window", {}, false, 0, "", ""},
      {"--version", {"--version"}, true, 0, "orvalin (Orvalin) 1.2.3\n", ""},
      {"-h", {"-h"}, true, 0, "Usage: orvalin [--help | --version]\n", ""},
      {"help after a stray argument", {"x", "--help"}, true, 0, "Usage: orvalin", ""},
      {"version before an unknown option", {"--version", "--bogus"}, true, 0, "orvalin (", ""},
      {"unknown option",
       {"--bogus", "--help"},
       true,
       kUsageError,
       "",
       "orvalin: unrecognised option '--bogus'\nTry 'orvalin --help' for more information.\n"},
      {"stray argument",
       {"COM3"},
       true,
       kUsageError,
       "",
       "orvalin: unexpected argument 'COM3'\nTry 'orvalin --help' for more information.\n"},
      {"an option after -- is an argument",
       {"--", "--help"},
       true,
       kUsageError,
       "",
       "orvalin: unexpected argument '--help'\nTry 'orvalin --help' for more information.\n"},
      {"a lone -- is nothing", {"--"}, false, 0, "", ""},
      {"a lone - is an argument",
       {"-"},
       true,
       kUsageError,
       "",
       "orvalin: unexpected argument '-'\nTry 'orvalin --help' for more information.\n"},
  };
  for (const auto& c : kCases) {
    const StandardOptionsAnswer answer = AnswerStandardOptions(c.args, "1.2.3");
    EXPECT_EQ(answer.handled, c.handled) << c.name;
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_TRUE(answer.out.starts_with(c.out_starts)) << c.name << ": " << answer.out;
    EXPECT_EQ(answer.err, c.err) << c.name;
  }
}

}  // namespace
}  // namespace orvalin
