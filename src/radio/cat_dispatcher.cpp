#include "radio/cat_dispatcher.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {

namespace {

// True when the first place `prefix` occurs in `text` is its start: a response with
// anything in front of its letters (a stray CR or LF, noise) is not that response.
bool BeginsWith(const std::string& text, std::string_view prefix) {
  return text.find(prefix) == 0;
}

// The leading decimal value as atoi reads it (blanks, a sign, digits; 0 when there are
// none), held within int instead of overflowing.
int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {
      value = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    return INT_MAX;
  return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// "VX0" and "VX1" are the K3's answers; any other value is no VOX state.
bool IsVoxState(int vox) {
  return vox == 0 || vox == 1;
}

}  // namespace

void AskForVox(LinkState& state, SerialPort& port, int wanted) {
  // Set before the query goes out, so that its answer finds them.
  state.WantedVox = wanted;
  state.VoxAnswerPending = true;
  SendCat(port, k3::kVoxQuery);
}

void OnCatReceived(CatChunk& chunk, LinkState& state, LinkView& view, SerialPort& port,
                   FrequencyReportHandler& reports) {
  // A chunk not made by the cutter could carry any Count: such a chunk is dropped.
  if (chunk.Count < 0 || static_cast<std::size_t>(chunk.Count) >= chunk.Data.size())
    return;
  chunk.Data[chunk.Count] = '\0';
  // A zero byte inside the response ends the text early.
  std::string text(chunk.Data.data(), std::strlen(chunk.Data.data()));

  if (BeginsWith(text, "KS")) {
    text.erase(0, 2);
    state.CwSpeed = LeadingNumber(text);
    view.ShowCwSpeed(text, state.CwSpeed);
    state.SpeedPollPending = false;
    view.EnableModeButtons();
  }
  if (BeginsWith(text, "FA")) {
    reports.OnFrequencyA(text);
    view.EnableModeButtons();
    return;
  }
  if (BeginsWith(text, "FB")) {
    reports.OnFrequencyB(text);
    view.EnableModeButtons();
  }
  if (BeginsWith(text, "MD")) {
    state.LastModeCommand = text.substr(0, 2) + "$" + text.substr(2) + ";";
  }
  if (BeginsWith(text, "VX") && state.VoxAnswerPending) {
    text.erase(0, 2);
    const int vox = LeadingNumber(text);
    if (IsVoxState(vox)) {
      state.VoxAnswerPending = false;
      if (vox != state.WantedVox)
        SendCat(port, k3::kVoxToggle);
    }
  }
}

}  // namespace orvalin
