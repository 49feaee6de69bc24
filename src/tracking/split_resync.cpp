#include "tracking/split_resync.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "radio/k3_commands.h"
#include "radio/k3_reports.h"
#include "radio/vfo_command.h"

namespace orvalin {

struct SplitResync::Operation {
  std::string_view name;   // as on its button, for the notes
  std::string_view query;  // what it asks
  bool mode_first;         // the query's first answer is the mode report
  Vfo reported;            // the VFO whose report it acts on
  Vfo set;                 // the VFO it sets
  int shift_sign;          // set = reported + shift_sign * D
  bool split;              // split prefix before the set, the reported mode after it
  int split_read_back;     // "FT" it must read after: 1 on, 0 off, -1 not read
};

namespace {

using Vfo = SplitResync::Vfo;

// Split TX: VFO B on f - D, so that the station's own echo returns on f. Split RX: VFO A
// on f + D, the echo of the transmit frequency. Resync RX: VFO A on the echo of VFO B.
constexpr SplitResync::Operation kSplitTx{
    "Split TX", k3::kModeAndVfoAQuery, true, Vfo::kA, Vfo::kB, -1, true, 1};
constexpr SplitResync::Operation kSplitRx{
    "Split RX", k3::kModeAndVfoAQuery, true, Vfo::kA, Vfo::kA, +1, true, 1};
constexpr SplitResync::Operation kResyncRx{"Resync RX", k3::kVfoBQuery, false, Vfo::kB, Vfo::kA,
                                           +1,          false,          -1};
// Reset sends its commands and reads the split back; it sets no VFO.
constexpr SplitResync::Operation kReset{"Reset", k3::kSplitReset, false, Vfo::kA, Vfo::kA,
                                        0,       false,           0};

constexpr std::size_t kFrequencyDigits = 11;

// Split commands have always been built in 100 characters with the terminator; a mode
// command that does not fit after the prefix and the frequency is left off rather than cut.
constexpr std::size_t kCommandBuffer = 100;
constexpr std::size_t kSplitWithoutMode = k3::kSplitPrefix.size() + 2 + kFrequencyDigits + 1;
constexpr std::size_t kMaxModeCommand = kCommandBuffer - 1 - kSplitWithoutMode;

std::string_view Letters(Vfo vfo) {
  return vfo == Vfo::kA ? "FA" : "FB";
}
std::string_view ReadBackQuery(Vfo vfo) {
  return vfo == Vfo::kA ? k3::kVfoAQuery : k3::kVfoBQuery;
}
std::string_view StepOfOneHertz(Vfo vfo, bool up) {
  if (vfo == Vfo::kA)
    return up ? k3::kStepUp : k3::kStepDown;
  return up ? k3::kStepUpB : k3::kStepDownB;
}
std::string VfoName(Vfo vfo) {
  return vfo == Vfo::kA ? "VFO A" : "VFO B";
}

std::string Hertz(std::int64_t hz) {
  return std::to_string(hz) + " Hz";
}

// The shift cut toward zero to whole hertz (-0.9 gives 0), when it is a 32-bit number.
std::optional<std::int64_t> WholeHertz(double doppler) {
  const double whole = std::trunc(doppler);
  // Written so that NaN fails as well.
  if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
        whole <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(whole);
}

}  // namespace

SplitResync::SplitResync(DopplerState& doppler, const LinkState& link, CatPacer& pacer,
                         EventLoop& loop, const Clock& clock, CatTrace& trace)
    : doppler_(doppler),
      link_(link),
      pacer_(pacer),
      answer_timer_(loop.CreateTimer([this] { OnTimer(); })),
      clock_(clock),
      trace_(trace) {}

void SplitResync::OnSplitTx() {
  Begin(kSplitTx);
  // Doppler Sync counts its later steps from the shift at this press, ticked now or later;
  // steps still owed from before it would move the receive frequency off the echo of the
  // new split.
  doppler_.RebaseReceive(doppler_.CurrentDoppler);
  doppler_.RebaseTransmit(doppler_.CurrentTransmitDoppler);
  doppler_.CountFromSplit = true;
}

void SplitResync::OnSplitRx() {
  Begin(kSplitRx);
}

void SplitResync::OnResyncRx() {
  Begin(kResyncRx);
}

void SplitResync::OnReset() {
  if (Busy())
    Finish(SplitOutcome::kAbandoned, "abandoned for Reset");
  operation_ = &kReset;
  refusals_ = 0;
  set_words_ = "RIT and XIT off";
  SendAndAwait(std::string(k3::kSplitReset) + std::string(k3::kSplitQuery), Stage::kAwaitingSplit);
}

void SplitResync::Begin(const Operation& operation) {
  if (Busy())
    Finish(SplitOutcome::kAbandoned, "abandoned for " + std::string(operation.name));
  operation_ = &operation;
  refusals_ = 0;
  last_read_hz_ = -1;
  SendAndAwait(std::string(operation.query),
               operation.mode_first ? Stage::kAwaitingMode : Stage::kAwaitingReport);
}

void SplitResync::SendAndAwait(const std::string& commands, Stage next) {
  stage_ = next;
  answer_.Clear();
  // Restarted once these commands go out: they may wait behind a switch's gap.
  answer_timer_->Stop();
  const std::uint64_t generation = ++generation_;
  const bool queued = pacer_.Send(commands, [this, generation] {
    if (generation != generation_)
      return;  // that operation has ended
    answer_.Start(clock_.NowUtc());
    answer_timer_->Start(k3::kAnswerWindow);
  });
  if (!queued)
    Finish(SplitOutcome::kNoAnswer, "not sent: too many commands wait for the K3");
}

void SplitResync::OnMode(std::string_view /*response*/, UtcNow received) {
  // LastModeCommand has taken the report; the VFO A report that answers next uses it.
  if (stage_ == Stage::kAwaitingMode && answer_.Open(received))
    stage_ = Stage::kAwaitingReport;
}

void SplitResync::OnRefusal(UtcNow received) {
  if (Busy() && answer_.Open(received))
    ++refusals_;
}

void SplitResync::OnSplit(std::string_view response, UtcNow received) {
  if (stage_ != Stage::kAwaitingSplit || !answer_.Open(received))
    return;
  if (response != "FT0" && response != "FT1")
    return;  // noise is no answer; the real one may still come
  const bool on = response == "FT1";
  if (on == (operation_->split_read_back == 1)) {
    Finish(SplitOutcome::kSet, set_words_ + (on ? "; split on" : "; split off"));
    return;
  }
  Finish(SplitOutcome::kNotTaken,
         set_words_ + (on ? "; split still on: the K3 did not take \"FT0;\""
                          : "; split not taken: the K3 reads \"FT0\""));
}

void SplitResync::OnFrequencyA(std::string_view response, UtcNow received) {
  OnVfoReport(Vfo::kA, response, received);
}

void SplitResync::OnFrequencyB(std::string_view response, UtcNow received) {
  OnVfoReport(Vfo::kB, response, received);
}

void SplitResync::OnVfoReport(Vfo vfo, std::string_view response, UtcNow received) {
  if (!Busy() || !answer_.Open(received))
    return;
  const auto hz = VfoFrequency(response);
  if (!hz)
    return;  // noise is no answer; the real one may still come
  switch (stage_) {
    case Stage::kAwaitingReport:
      if (vfo == operation_->reported)
        Act(*hz);
      return;
    case Stage::kAwaitingReadBack:
      if (vfo == operation_->set)
        Correct(*hz);
      return;
    case Stage::kAwaitingConfirm:
      if (vfo == operation_->set)
        Confirm(*hz);
      return;
    case Stage::kIdle:
    case Stage::kAwaitingMode:   // a VFO report ahead of the mode answer was not asked for
    case Stage::kAwaitingSplit:  // the VFO is set already
      return;
  }
}

void SplitResync::Act(std::int64_t reported_hz) {
  const Operation& op = *operation_;
  // Receive less transmit: the two-way shift in the own echo mode.
  const auto shift = WholeHertz(doppler_.CurrentDoppler - doppler_.CurrentTransmitDoppler);
  if (!shift) {
    Finish(SplitOutcome::kNoCommand, "no command: the Doppler shift is no 32-bit number of hertz");
    return;
  }
  const std::int64_t target = reported_hz + op.shift_sign * *shift;
  const auto set = VfoCommand(Letters(op.set), target);
  if (!set) {
    Finish(SplitOutcome::kNoCommand,
           "no command: " + Hertz(target) + " is outside what eleven digits carry");
    return;
  }
  std::string command = op.split ? std::string(k3::kSplitPrefix) : std::string();
  command += *set;
  // The mode command gives VFO B the mode reported just before this report.
  if (op.split && link_.LastModeCommand.size() <= kMaxModeCommand)
    command += link_.LastModeCommand;
  command += ReadBackQuery(op.set);
  target_hz_ = target;
  if (op.set == Vfo::kA)
    doppler_.StepsHeld = true;
  else
    doppler_.TransmitStepsHeld = true;
  SendAndAwait(command, Stage::kAwaitingReadBack);
}

void SplitResync::Correct(std::int64_t read_hz) {
  const Vfo vfo = operation_->set;
  last_read_hz_ = read_hz;
  const std::int64_t residual = target_hz_ - read_hz;
  if (residual == 0) {
    VfoSet(VfoName(vfo) + " set to " + Hertz(target_hz_));
    return;
  }
  // More than the ignored digit explains: the K3 did not take the set (busy, refused, a
  // band it cannot reach), or the operator has tuned since. Not stepped after.
  if (std::llabs(residual) > k3::kIgnoredHertz) {
    Finish(SplitOutcome::kNotTaken,
           VfoName(vfo) + " reads " + Hertz(read_hz) + ", not the " + Hertz(target_hz_) + " set");
    return;
  }
  const std::string_view step = StepOfOneHertz(vfo, residual > 0);
  std::string steps;
  for (std::int64_t i = 0; i < std::llabs(residual); ++i)
    steps += step;
  steps += ReadBackQuery(vfo);
  SendAndAwait(steps, Stage::kAwaitingConfirm);
}

void SplitResync::Confirm(std::int64_t read_hz) {
  last_read_hz_ = read_hz;
  // Anything else may be a report of one of the steps (auto-information): the answer to
  // the read-back comes after them, within the window.
  if (read_hz == target_hz_)
    VfoSet(VfoName(operation_->set) + " set to " + Hertz(target_hz_) + " with 1-Hz steps");
}

void SplitResync::VfoSet(const std::string& words) {
  if (operation_->split_read_back < 0) {
    Finish(SplitOutcome::kSet, words);
    return;
  }
  set_words_ = words;
  // Doppler Sync may step again: the VFO is where it should be.
  doppler_.StepsHeld = false;
  doppler_.TransmitStepsHeld = false;
  SendAndAwait(std::string(k3::kSplitQuery), Stage::kAwaitingSplit);
}

void SplitResync::OnTimer() {
  answer_timer_->Stop();
  if (!Busy())
    return;
  const Vfo vfo = operation_->set;
  if (stage_ == Stage::kAwaitingSplit) {
    std::string words = set_words_ + "; no answer to \"FT;\" within " +
                        std::to_string(k3::kAnswerWindow.count()) + " ms";
    if (refusals_ > 0)
      words += "; the K3 refused " + std::to_string(refusals_) + " command(s) meanwhile (\"?;\")";
    Finish(SplitOutcome::kNoAnswer, words + "; split not confirmed");
    return;
  }
  if (stage_ == Stage::kAwaitingConfirm && last_read_hz_ >= 0) {
    Finish(SplitOutcome::kNotTaken, VfoName(vfo) + " reads " + Hertz(last_read_hz_) +
                                        " after 1-Hz steps, not the " + Hertz(target_hz_) + " set");
    return;
  }
  const bool query = stage_ == Stage::kAwaitingMode || stage_ == Stage::kAwaitingReport;
  std::string words = "no answer to \"" +
                      std::string(query ? operation_->query : ReadBackQuery(vfo)) + "\" within " +
                      std::to_string(k3::kAnswerWindow.count()) + " ms";
  if (refusals_ > 0)
    words += "; the K3 refused " + std::to_string(refusals_) + " command(s) meanwhile (\"?;\")";
  if (!query)
    words += "; " + VfoName(vfo) + " not confirmed at " + Hertz(target_hz_);
  Finish(SplitOutcome::kNoAnswer, words);
}

void SplitResync::Finish(SplitOutcome outcome, const std::string& words) {
  const std::string said = std::string(operation_->name) + ": " + words;
  trace_.Record(TraceDirection::kNote, said);
  if (report_)
    report_(said);
  outcome_ = outcome;
  stage_ = Stage::kIdle;
  operation_ = nullptr;
  answer_.Clear();
  ++generation_;
  doppler_.StepsHeld = false;
  doppler_.TransmitStepsHeld = false;
  answer_timer_->Stop();
}

}  // namespace orvalin
