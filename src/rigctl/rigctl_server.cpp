#include "rigctl/rigctl_server.h"

#include <utility>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"
#include "radio/vfo_command.h"
#include "rigctl/rigctl_dump_state.h"

namespace orvalin {
namespace {

namespace err = rigctl_error;
using enum RigctlCommand;

RigctlResult Fail(int code) {
  return RigctlResult{code, {}, false};
}

RigctlResult Values(std::vector<std::string> values) {
  return RigctlResult{err::kOk, std::move(values), false};
}

// "MD3;", "BW$0050;", "KS025;": a prefix and the value in `digits` digits.
std::string Setting(std::string_view prefix, int value, int digits) {
  std::string number = std::to_string(value);
  if (number.size() < static_cast<std::size_t>(digits))
    number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
  return std::string(prefix) + number + ";";
}

std::int64_t Milliseconds(std::chrono::milliseconds span) {
  return span.count();
}

}  // namespace

RigctlServer::RigctlServer(TcpListener& listener, EventLoop& loop, const Clock& clock,
                           RigctlRadio radio, std::function<void(const std::string&)> on_status)
    : listener_(listener),
      loop_(loop),
      timer_(loop.CreateTimer([this] { OnTimer(); })),
      clock_(clock),
      radio_(std::move(radio)),
      on_status_(std::move(on_status)) {}

RigctlServer::~RigctlServer() {
  Shutdown();
}

void RigctlServer::Apply(int port, const std::string& address) {
  if (port == status_.port && address == status_.address && (listening_ || port == 0))
    return;
  StopListening();
  status_ = RigctlStatus{port, address, {}, 0};
  if (port > 0 && port <= 65535) {
    std::weak_ptr<const bool> alive = alive_;
    status_.error = listener_.Start(address, static_cast<std::uint16_t>(port), kRigctlLimits,
                                    [this, &loop = loop_, alive] {
                                      loop.Post([this, alive] {
                                        if (alive.lock())
                                          TakeEvents();
                                      });
                                    });
    listening_ = status_.error.empty();
  }
  Publish();
}

void RigctlServer::Shutdown() {
  StopListening();
}

void RigctlServer::StopListening() {
  if (ptt_holder_)
    Unkey("the rig-control port closes");
  if (listening_)
    listener_.Stop();
  listening_ = false;
  clients_.clear();
  timer_->Stop();
  status_.clients = 0;
}

void RigctlServer::Publish() {
  std::string text = RigctlStatusText(status_);
  if (text == status_text_)
    return;
  status_text_ = std::move(text);
  if (on_status_)
    on_status_(status_text_);
}

void RigctlServer::TakeEvents() {
  if (!listening_)
    return;
  events_.clear();
  listener_.TakeEvents(events_);
  for (TcpEvent& event : events_) {
    switch (event.kind) {
      case TcpEventKind::kConnected:
        if (clients_.empty())
          timer_->Start(kRigctlTimerPeriod);
        clients_[event.client].last_heard = elapsed_ms_;
        break;
      case TcpEventKind::kLine:
        if (const auto found = clients_.find(event.client); found != clients_.end()) {
          found->second.lines.push_back(std::move(event.text));
          found->second.last_heard = elapsed_ms_;
        }
        break;
      case TcpEventKind::kClosed:
        clients_.erase(event.client);
        if (ptt_holder_ == event.client)
          Unkey("its client disconnected");
        if (clients_.empty())
          timer_->Stop();
        break;
    }
  }
  status_.clients = clients_.size();
  Publish();
  ServeAll();
}

void RigctlServer::OnTimer() {
  elapsed_ms_ += Milliseconds(kRigctlTimerPeriod);
  if (ptt_holder_) {
    const auto holder = clients_.find(*ptt_holder_);
    if (holder == clients_.end() ||
        elapsed_ms_ - holder->second.last_heard >= Milliseconds(kRigctlPttSilence)) {
      Unkey("its client said nothing for 60 s");
    }
  }
  Poll();
  ServeAll();
}

void RigctlServer::OnRadioReport() {
  ServeAll();
}

void RigctlServer::ServeAll() {
  for (auto& [id, client] : clients_)
    Serve(id, client);
}

void RigctlServer::Serve(TcpClientId id, Client& client) {
  while (!client.quitting) {
    if (!client.current) {
      if (client.lines.empty())
        return;
      client.current = ParseRigctlLine(client.lines.front());
      client.lines.pop_front();
      client.next = 0;
      client.answer.clear();
    }
    const RigctlLine& line = *client.current;
    while (client.next < line.requests.size()) {
      const RigctlRequest& request = line.requests[client.next];
      Outcome outcome = Execute(id, client, request);
      if (outcome.wait) {
        if (!client.waiting_since)
          client.waiting_since = elapsed_ms_;
        if (elapsed_ms_ - *client.waiting_since < Milliseconds(kRigctlWaitLimit))
          return;
        outcome.result = Fail(err::kTimeout);
      }
      client.waiting_since.reset();
      client.answer += FormatRigctlReply(request, line.separator, outcome.result);
      ++client.next;
      if (request.entry != nullptr && request.entry->command == kQuit) {
        client.quitting = true;
        break;
      }
    }
    listener_.Answer(id, client.answer);
    client.current.reset();
    if (client.quitting)
      listener_.Close(id);
  }
}

RigctlServer::Outcome RigctlServer::Execute(TcpClientId id, Client& client,
                                            const RigctlRequest& request) {
  if (request.entry == nullptr)
    return {false, Fail(err::kNotImplemented)};
  if (request.missing_arguments)
    return {false, Fail(err::kInvalid)};
  const auto& args = request.arguments;
  const RadioReadings& r = radio_.link.Readings;
  const RigctlVfo vfo = client.vfo;
  switch (request.entry->command) {
    case kGetFreq: {
      const Item item = vfo == RigctlVfo::kA ? kVfoA : kVfoB;
      return Read({item}, [&r, vfo] {
        const auto& reading = vfo == RigctlVfo::kA ? r.vfo_a_hz : r.vfo_b_hz;
        return Values({std::to_string(*reading.value)});
      });
    }
    case kSetFreq:
      return SetFrequency(vfo, args[0]);
    case kGetMode:
      if (vfo == RigctlVfo::kA)
        return Read({kModeA, kBandwidthA}, [this] { return ModeResult(RigctlVfo::kA); });
      return Read({kModeB, kBandwidthB}, [this] { return ModeResult(RigctlVfo::kB); });
    case kSetMode:
      return SetMode(vfo, args[0], args[1]);
    case kGetVfo:
      return {false, Values({std::string(RigctlVfoName(vfo))})};
    case kSetVfo: {
      const auto chosen = RigctlVfoOf(args[0], vfo);
      if (!chosen)
        return {false, Fail(err::kInvalid)};
      client.vfo = *chosen;
      return {};
    }
    case kGetPtt:
      return Read({kTransmitting}, [&r] { return Values({*r.transmitting.value ? "1" : "0"}); });
    case kSetPtt: {
      const auto value = RigctlInteger(args[0]);
      if (!value || !IsPttValue(*value))
        return {false, Fail(err::kInvalid)};
      return SetPtt(id, *value);
    }
    case kGetSplitVfo:
      return Read({kSplit}, [&r] {
        return *r.split.value ? Values({"1", "VFOB"}) : Values({"0", "VFOA"});
      });
    case kSetSplitVfo: {
      const auto on = RigctlInteger(args[0]);
      const auto tx = RigctlVfoOf(args[1], RigctlVfo::kB);
      // The K3 transmits on VFO B in split, and on VFO A otherwise.
      if (!on || (*on != 0 && *on != 1) || !tx || (*on == 1 && *tx != RigctlVfo::kB))
        return {false, Fail(err::kInvalid)};
      return Write({kSplit}, std::string(*on == 1 ? k3::kSplitOn : k3::kSplitOff) +
                                 std::string(k3::kSplitQuery));
    }
    case kGetSplitFreq:
      return Read({kVfoB}, [&r] { return Values({std::to_string(*r.vfo_b_hz.value)}); });
    case kSetSplitFreq:
      return SetFrequency(RigctlVfo::kB, args[0]);
    case kGetSplitMode:
      return Read({kModeB, kBandwidthB}, [this] { return ModeResult(RigctlVfo::kB); });
    case kSetSplitMode:
      return SetMode(RigctlVfo::kB, args[0], args[1]);
    case kGetLevel:
      if (args[0] != "KEYSPD")
        return {false, Fail(err::kNotAvailable)};
      return Read({kCwSpeed}, [&r] { return Values({std::to_string(*r.cw_speed.value)}); });
    case kSetLevel: {
      if (args[0] != "KEYSPD")
        return {false, Fail(err::kNotAvailable)};
      const auto wpm = RigctlInteger(args[1]);
      if (!wpm || !IsKeyerSpeed(*wpm))
        return {false, Fail(err::kInvalid)};
      return Write({kCwSpeed}, Setting(k3::kSpeedSet, *wpm, 3) + std::string(k3::kSpeedQuery));
    }
    case kQuit:
      return {};
    case kCheckVfo:
      return {false, Values({"0"})};  // no VFO argument on each command
    case kDumpState:
      return {false, RigctlResult{err::kOk, {RigctlDumpState()}, true}};
    case kGetPowerStat:
      return {false, Values({"1"})};  // the K3 answers, so it is on
    case kGetLockMode:
      return {false, RigctlResult{err::kOk, {"0"}, false, true}};  // never locked here
    case kUnknown:
      break;
  }
  return {false, Fail(err::kNotImplemented)};
}

RigctlResult RigctlServer::ModeResult(RigctlVfo vfo) const {
  const RadioReadings& r = radio_.link.Readings;
  const auto& mode = vfo == RigctlVfo::kA ? r.mode_a : r.mode_b;
  const auto& bandwidth = vfo == RigctlVfo::kA ? r.bandwidth_a_hz : r.bandwidth_b_hz;
  const auto token = RigctlModeOf(*mode.value);
  if (!token)
    return Fail(err::kNotAvailable);  // a mode the K3 has that Hamlib has no token for
  return Values({std::string(*token), std::to_string(*bandwidth.value)});
}

RigctlServer::Outcome RigctlServer::Read(std::initializer_list<Item> items,
                                         const std::function<RigctlResult()>& answer) {
  Want(items);
  for (const Item item : items) {
    if (!Fresh(item)) {
      Poll();
      return {true, {}};
    }
  }
  return {false, answer()};
}

RigctlServer::Outcome RigctlServer::Write(std::initializer_list<Item> items,
                                          const std::string& commands,
                                          CatPacer::Callback before_write) {
  // Never inside a split or resync operation: its answers and read-backs are its own.
  if (radio_.split_busy())
    return {true, {}};
  if (!radio_.pacer.Send(commands, std::move(before_write)))
    return {false, Fail(err::kIo)};
  // What the radio said before the set is no answer any more; the set's read-back is.
  RadioReadings& r = radio_.link.Readings;
  for (const Item item : items) {
    switch (item) {
      case kVfoA:
        r.vfo_a_hz.received = {};
        break;
      case kVfoB:
        r.vfo_b_hz.received = {};
        break;
      case kModeA:
        r.mode_a.received = {};
        break;
      case kModeB:
        r.mode_b.received = {};
        break;
      case kBandwidthA:
        r.bandwidth_a_hz.received = {};
        break;
      case kBandwidthB:
        r.bandwidth_b_hz.received = {};
        break;
      case kSplit:
        r.split.received = {};
        break;
      case kTransmitting:
        r.transmitting.received = {};
        break;
      case kCwSpeed:
        r.cw_speed.received = {};
        break;
      case kItemCount:
        break;
    }
    asked_at_[item] = clock_.NowUtc();
  }
  return {};
}

RigctlServer::Outcome RigctlServer::SetFrequency(RigctlVfo vfo, const std::string& text) {
  const auto hz = RigctlFrequency(text);
  if (!hz)
    return {false, Fail(err::kInvalid)};
  const bool a = vfo == RigctlVfo::kA;
  const auto set = VfoCommand(a ? "FA" : "FB", *hz);
  const std::string commands = *set + std::string(a ? k3::kVfoAQuery : k3::kVfoBQuery);
  if (!a)
    return Write({kVfoB}, commands);
  // Doppler Sync counts from the frequency set, from the moment it goes out: steps owed
  // from before would move the radio off it.
  DopplerState& doppler = radio_.doppler;
  return Write({kVfoA}, commands, [&doppler] { doppler.RebaseReceive(doppler.CurrentDoppler); });
}

RigctlServer::Outcome RigctlServer::SetMode(RigctlVfo vfo, const std::string& mode,
                                            const std::string& passband) {
  const auto k3_mode = K3ModeOf(mode);
  const auto width = RigctlPassband(passband);
  if (!k3_mode || !width)
    return {false, Fail(err::kInvalid)};
  const bool a = vfo == RigctlVfo::kA;
  std::string commands = Setting(a ? k3::kModeSet : k3::kModeBSet, *k3_mode, 1);
  if (width->set)
    commands += Setting(a ? k3::kBandwidthSet : k3::kBandwidthBSet, width->tens_of_hertz, 4);
  commands += a ? k3::kModeQuery : k3::kModeBQuery;
  commands += a ? k3::kBandwidthQuery : k3::kBandwidthBQuery;
  if (a)
    return Write({kModeA, kBandwidthA}, commands);
  return Write({kModeB, kBandwidthB}, commands);
}

RigctlServer::Outcome RigctlServer::SetPtt(TcpClientId id, int value) {
  RadioReadings& r = radio_.link.Readings;
  if (value == 0) {
    // Receive always goes out, whoever keyed.
    SendCat(radio_.port, k3::kReceive);
    if (ptt_holder_)
      ptt_holder_.reset();
    if (!radio_.cq_keyed())
      radio_.port.SetDyingGasp({});
    r.transmitting.received = {};
    return {};
  }
  if (radio_.cq_keyed() || (ptt_holder_ && *ptt_holder_ != id))
    return {false, Fail(err::kRejected)};
  // Not inside the program's own sequences: keying waits until they have gone out.
  if (radio_.split_busy() || !radio_.pacer.Idle())
    return {true, {}};
  radio_.port.SetDyingGasp(k3::kReceive);
  SendCat(radio_.port, k3::kKeyTransmitter);
  ptt_holder_ = id;
  r.transmitting.received = {};
  return {};
}

void RigctlServer::Unkey(const char* why) {
  SendCat(radio_.port, k3::kReceive);
  if (!radio_.cq_keyed())
    radio_.port.SetDyingGasp({});
  ptt_holder_.reset();
  radio_.link.Readings.transmitting.received = {};
  if (on_status_)
    on_status_(std::string(RigctlStatusText(status_)) + "; transmitter unkeyed: " + why);
}

bool RigctlServer::Fresh(Item item) const {
  const RadioReadings& r = radio_.link.Readings;
  bool known = false;
  UtcNow received{};
  switch (item) {
    case kVfoA:
      known = r.vfo_a_hz.value.has_value();
      received = r.vfo_a_hz.received;
      break;
    case kVfoB:
      known = r.vfo_b_hz.value.has_value();
      received = r.vfo_b_hz.received;
      break;
    case kModeA:
      known = r.mode_a.value.has_value();
      received = r.mode_a.received;
      break;
    case kModeB:
      known = r.mode_b.value.has_value();
      received = r.mode_b.received;
      break;
    case kBandwidthA:
      known = r.bandwidth_a_hz.value.has_value();
      received = r.bandwidth_a_hz.received;
      break;
    case kBandwidthB:
      known = r.bandwidth_b_hz.value.has_value();
      received = r.bandwidth_b_hz.received;
      break;
    case kSplit:
      known = r.split.value.has_value();
      received = r.split.received;
      break;
    case kTransmitting:
      known = r.transmitting.value.has_value();
      received = r.transmitting.received;
      break;
    case kCwSpeed:
      known = r.cw_speed.value.has_value();
      received = r.cw_speed.received;
      break;
    case kItemCount:
      break;
  }
  const std::int64_t age = MillisecondsBetween(received, clock_.NowUtc());
  // A clock that went back makes the age negative: not taken as fresh.
  return known && age >= 0 && age <= Milliseconds(kRigctlFreshness);
}

void RigctlServer::Want(std::initializer_list<Item> items) {
  for (const Item item : items)
    wanted_until_[item] = elapsed_ms_ + Milliseconds(kRigctlWantedFor);
}

void RigctlServer::Poll() {
  static constexpr std::string_view kQueries[kItemCount] = {
      k3::kVfoAQuery,  k3::kVfoBQuery,      k3::kModeQuery,
      k3::kModeBQuery, k3::kBandwidthQuery, k3::kBandwidthBQuery,
      k3::kSplitQuery, k3::kTransmitQuery,  k3::kSpeedQuery,
  };
  // Its answers would be taken for the operation's; and a query queued behind the
  // program's commands is asked once, not again at each tick.
  if (radio_.split_busy() || !radio_.pacer.Idle())
    return;
  const UtcNow now = clock_.NowUtc();
  const RadioReadings& r = radio_.link.Readings;
  const UtcNow received[kItemCount] = {
      r.vfo_a_hz.received, r.vfo_b_hz.received,       r.mode_a.received,
      r.mode_b.received,   r.bandwidth_a_hz.received, r.bandwidth_b_hz.received,
      r.split.received,    r.transmitting.received,   r.cw_speed.received,
  };
  std::string queries;
  for (int item = 0; item < kItemCount; ++item) {
    if (wanted_until_[item] < elapsed_ms_)
      continue;
    const std::int64_t age = MillisecondsBetween(received[item], now);
    if (age >= 0 && age < Milliseconds(kRigctlPollAge))
      continue;
    // Asked already, and no answer since: the query is still on its way.
    if (const auto& asked = asked_at_[item];
        asked && MillisecondsBetween(*asked, received[item]) < 0 &&
        MillisecondsBetween(*asked, now) < Milliseconds(kRigctlRepoll)) {
      continue;
    }
    asked_at_[item] = now;
    queries += kQueries[item];
  }
  if (!queries.empty())
    (void)radio_.pacer.Send(queries);  // a full pacer: the next tick asks again
}

}  // namespace orvalin
