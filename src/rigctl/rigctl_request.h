// One line of the rig-control protocol (the rigctld line protocol that Hamlib's network
// rig, model 2, speaks) read as requests. Pure: no I/O, no state.
//
// A line is one or more commands, each a single letter ("f", "F 1296050000") or a long
// name after a backslash ("\get_freq"), followed by its arguments, all separated by
// blanks; the text to send in morse ("b", "\send_morse") is the rest of the line. A first
// character of punctuation other than "\", "?", "_" and "#" asks for the
// extended answers: "+" puts each record on a line of its own, any other such character
// becomes the separator of one answer line. A "#" starts a comment to the end of the line.
//
// Outcomes: a line of known commands with their arguments; a command that lacks an
// argument (the request says so, and the line ends there); a command nobody knows (the
// line ends there too). Nothing is ever waited for beyond the line.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

enum class RigctlCommand {
  kSetFreq,
  kGetFreq,
  kSetMode,
  kGetMode,
  kSetVfo,
  kGetVfo,
  kSetPtt,
  kGetPtt,
  kSetSplitVfo,
  kGetSplitVfo,
  kSetSplitFreq,
  kGetSplitFreq,
  kSetSplitMode,
  kGetSplitMode,
  kSetLevel,
  kGetLevel,
  kQuit,
  kCheckVfo,
  kDumpState,
  kGetPowerStat,
  kGetLockMode,
  kSetRit,
  kGetRit,
  kSetXit,
  kGetXit,
  kSetFunc,
  kGetFunc,
  kSendMorse,
  kUnknown,
};

struct RigctlCommandEntry {
  char letter;  // 0: only the long name
  std::string_view long_name;
  RigctlCommand command;
  int arguments;
  // The extended answer's names of the values a get returns, in order; empty for a set.
  std::array<std::string_view, 2> keys;
};

struct RigctlRequest {
  const RigctlCommandEntry* entry = nullptr;  // null: nobody knows the command
  std::string name;                           // as received
  std::vector<std::string> arguments;
  bool missing_arguments = false;
};

struct RigctlLine {
  // 0: the default answers; otherwise the extended answers with this record separator
  // ("\n" for "+").
  char separator = 0;
  std::vector<RigctlRequest> requests;
};

// Reads `line` (without its "\n"). Never fails: what it cannot read becomes a request
// with a null entry or with missing_arguments set, and ends the line.
RigctlLine ParseRigctlLine(std::string_view line);

}  // namespace orvalin
