#include "rigctl/rigctl_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvalin {
namespace {

// One request as the test spells it: the command's long name ("?" for an unknown one),
// its arguments, and whether some were missing.
struct Seen {
  std::string command;
  std::vector<std::string> arguments;
  bool missing = false;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Requests(const RigctlLine& line) {
  std::vector<Seen> seen;
  for (const RigctlRequest& request : line.requests) {
    seen.push_back({request.entry != nullptr ? std::string(request.entry->long_name) : "?",
                    request.arguments, request.missing_arguments});
  }
  return seen;
}

struct LineCase {
  const char* name;
  std::string line;
  char separator;
  std::vector<Seen> requests;
};

const LineCase kCases[] = {
    {"a get", "f", 0, {{"get_freq", {}}}},
    {"a set with its argument", "F 1296050000", 0, {{"set_freq", {"1296050000"}}}},
    {"a long name", "\\get_freq", 0, {{"get_freq", {}}}},
    {"a long name with arguments", "\\set_mode USB 2400", 0, {{"set_mode", {"USB", "2400"}}}},
    {"the open handshake", "\\dump_state", 0, {{"dump_state", {}}}},
    {"blanks and tabs around", "  \tm \r", 0, {{"get_mode", {}}}},
    {"two commands on a line", "f m", 0, {{"get_freq", {}}, {"get_mode", {}}}},
    {"a level by name", "l KEYSPD", 0, {{"get_level", {"KEYSPD"}}}},
    {"extended with +", "+f", '\n', {{"get_freq", {}}}},
    {"extended with ;", ";\\get_mode", ';', {{"get_mode", {}}}},
    {"extended with |", "|S 1 VFOB", '|', {{"set_split_vfo", {"1", "VFOB"}}}},
    {"a missing argument ends the line", "M USB f", 0, {{"set_mode", {"USB", "f"}}}},
    {"too few arguments", "F", 0, {{"set_freq", {}, true}}},
    {"an unknown letter", "Y", 0, {{"?", {}}}},
    {"morse takes the rest of the line",
     "b CQ  CQ DE K1ABC",
     0,
     {{"send_morse", {"CQ CQ DE K1ABC"}}}},
    {"an unknown long name", "\\set_powerstat 0", 0, {{"?", {}}}},
    {"an unknown command ends the line", "f Y f", 0, {{"get_freq", {}}, {"?", {}}}},
    {"binary junk", std::string("\x01\xff\x7f", 3), 0, {{"?", {}}}},
    {"a comment", "# f", 0, {}},
    {"a comment after commands", "v f # query", 0, {{"get_vfo", {}}, {"get_freq", {}}}},
    {"an empty line", "", 0, {}},
    {"only a prefix", "+", '\n', {}},
    {"a lone backslash", "\\", 0, {{"?", {}}}},
    {"quit", "q", 0, {{"quit", {}}}},
};

TEST(ParseRigctlLine, ReadsEachFormOfTheProtocol) {
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const RigctlLine line = ParseRigctlLine(c.line);
    EXPECT_EQ(line.separator, c.separator);
    EXPECT_EQ(Requests(line), c.requests);
  }
}

TEST(ParseRigctlLine, ALongLineOfCommandsIsReadToItsEnd) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "f ";
  EXPECT_EQ(ParseRigctlLine(text).requests.size(), 300U);
}

}  // namespace
}  // namespace orvalin
