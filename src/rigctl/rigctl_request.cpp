#include "rigctl/rigctl_request.h"

#include <cctype>

namespace orvalin {
namespace {

using enum RigctlCommand;

// The commands served, with their single letters and long names as Hamlib names them.
constexpr RigctlCommandEntry kCommands[] = {
    {'F', "set_freq", kSetFreq, 1, {}},
    {'f', "get_freq", kGetFreq, 0, {"Frequency"}},
    {'M', "set_mode", kSetMode, 2, {}},
    {'m', "get_mode", kGetMode, 0, {"Mode", "Passband"}},
    {'V', "set_vfo", kSetVfo, 1, {}},
    {'v', "get_vfo", kGetVfo, 0, {"VFO"}},
    {'T', "set_ptt", kSetPtt, 1, {}},
    {'t', "get_ptt", kGetPtt, 0, {"PTT"}},
    {'S', "set_split_vfo", kSetSplitVfo, 2, {}},
    {'s', "get_split_vfo", kGetSplitVfo, 0, {"Split", "TX VFO"}},
    {'I', "set_split_freq", kSetSplitFreq, 1, {}},
    {'i', "get_split_freq", kGetSplitFreq, 0, {"TX Frequency"}},
    {'X', "set_split_mode", kSetSplitMode, 2, {}},
    {'x', "get_split_mode", kGetSplitMode, 0, {"TX Mode", "TX Passband"}},
    {'L', "set_level", kSetLevel, 2, {}},
    // The level's value comes without a name in the extended answer.
    {'l', "get_level", kGetLevel, 1, {""}},
    {'q', "quit", kQuit, 0, {}},
    {'Q', "quit", kQuit, 0, {}},
    {0, "chk_vfo", kCheckVfo, 0, {}},
    {0, "dump_state", kDumpState, 0, {}},
    {0, "get_powerstat", kGetPowerStat, 0, {"Power Status"}},
    // Asked by Hamlib's network rig before each mode set.
    {0, "get_lock_mode", kGetLockMode, 0, {"Locked"}},
    {'J', "set_rit", kSetRit, 1, {}},
    {'j', "get_rit", kGetRit, 0, {"RIT"}},
    {'Z', "set_xit", kSetXit, 1, {}},
    {'z', "get_xit", kGetXit, 0, {"XIT"}},
    {'U', "set_func", kSetFunc, 2, {}},
    // The function's state comes without a name in the extended answer, as a level's.
    {'u', "get_func", kGetFunc, 1, {""}},
    {'b', "send_morse", kSendMorse, 1, {}},
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Punctuation that asks for the extended answers; "\" starts a long name, and "?", "_"
// and "#" are Hamlib's for help, get_info and comments.
bool IsExtendedPrefix(char c) {
  return std::ispunct(static_cast<unsigned char>(c)) != 0 && c != '\\' && c != '?' && c != '_' &&
         c != '#';
}

const RigctlCommandEntry* FindCommand(std::string_view name) {
  if (name.size() > 1 && name.front() == '\\') {
    for (const auto& entry : kCommands) {
      if (entry.long_name == name.substr(1))
        return &entry;
    }
    return nullptr;
  }
  if (name.size() != 1)
    return nullptr;
  for (const auto& entry : kCommands) {
    if (entry.letter != 0 && entry.letter == name.front())
      return &entry;
  }
  return nullptr;
}

// The blank-separated words of `text`.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i]))
      ++i;
    if (i > start)
      words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

RigctlLine ParseRigctlLine(std::string_view line) {
  RigctlLine parsed;
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start]))
    ++start;
  if (start < line.size() && line[start] == '#')
    return parsed;
  if (start < line.size() && IsExtendedPrefix(line[start])) {
    parsed.separator = line[start] == '+' ? '\n' : line[start];
    ++start;
  }
  const std::vector<std::string_view> words = Words(line.substr(start));
  std::size_t next = 0;
  // A "#" starts a comment that runs to the end of the line.
  while (next < words.size() && !words[next].starts_with('#')) {
    RigctlRequest request;
    request.name = std::string(words[next++]);
    request.entry = FindCommand(request.name);
    if (request.entry == nullptr) {
      parsed.requests.push_back(std::move(request));
      break;
    }
    if (request.entry->command == kSendMorse) {
      // Blanks belong to the text: all the words that follow, one blank apart.
      request.missing_arguments = next == words.size();
      std::string text;
      for (; next < words.size(); ++next)
        text += (text.empty() ? "" : " ") + std::string(words[next]);
      request.arguments.push_back(std::move(text));
      parsed.requests.push_back(std::move(request));
      break;
    }
    for (int i = 0; i < request.entry->arguments; ++i) {
      if (next == words.size()) {
        request.missing_arguments = true;
        break;
      }
      request.arguments.emplace_back(words[next++]);
    }
    const bool ends = request.missing_arguments;
    parsed.requests.push_back(std::move(request));
    if (ends)
      break;
  }
  return parsed;
}

}  // namespace orvalin
