#include "radio/cat_dispatcher.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "radio/k3_commands.h"
#include "radio/k3_reports.h"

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

void AskForVox(LinkState& state, CatPacer& pacer, const Clock& clock, int wanted) {
  state.WantedVox = wanted;
  // Started just before the query is written (it may wait behind a set-up's switches), so
  // that its answer finds it.
  pacer.Send(k3::kVoxQuery, [&state, &clock] { state.VoxAnswer.Start(clock.NowUtc()); });
}

void OnCatReceived(CatChunk& chunk, LinkState& state, LinkView& view, CatPacer& pacer,
                   FrequencyReportHandler& reports) {
  // A chunk not made by the cutter could carry any Count: such a chunk is dropped.
  if (chunk.Count < 0 || static_cast<std::size_t>(chunk.Count) >= chunk.Data.size())
    return;
  chunk.Data[chunk.Count] = '\0';
  // A zero byte inside the response ends the text early.
  std::string text(chunk.Data.data(), std::strlen(chunk.Data.data()));

  const UtcNow received = chunk.Received;

  if (IsRefusal(text)) {
    state.Readings.refused = received;
    reports.OnRefusal(received);
    return;
  }
  TakeReport(text, received, state.Readings);
  if (BeginsWith(text, "KS")) {
    text.erase(0, 2);
    state.CwSpeed = LeadingNumber(text);
    view.ShowCwSpeed(text, state.CwSpeed);
    state.SpeedPolling.OnSpeedReport();
    view.EnableModeButtons();
  }
  if (BeginsWith(text, "FA")) {
    reports.OnFrequencyA(text, received);
    view.EnableModeButtons();
    return;
  }
  if (BeginsWith(text, "FB")) {
    reports.OnFrequencyB(text, received);
    view.EnableModeButtons();
  }
  if (BeginsWith(text, "FT"))
    reports.OnSplit(text, received);
  // "MD$n" is VFO B's mode (auto-information reports it too): neither VFO A's mode nor
  // the answer to "MD;".
  if (BeginsWith(text, "MD") && !BeginsWith(text, "MD$")) {
    state.LastModeCommand = text.substr(0, 2) + "$" + text.substr(2) + ";";
    reports.OnMode(text, received);
  }
  if (BeginsWith(text, "VX") && state.VoxAnswer.Awaited()) {
    text.erase(0, 2);
    const int vox = LeadingNumber(text);
    if (!state.VoxAnswer.Open(received)) {
      // Earlier than the query (unasked) or too late: not its answer. A late one ends the
      // wait; an early one leaves it, as the answer may still come.
      if (state.VoxAnswer.Late(received))
        state.VoxAnswer.Clear();
    } else if (IsVoxState(vox)) {
      state.VoxAnswer.Clear();
      if (vox != state.WantedVox)
        pacer.Send(k3::kVoxToggle);
    }
  }
}

}  // namespace orvalin
