#include "rigctl/rigctl_server.h"

#include <cstdlib>
#include <utility>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"
#include "radio/vfo_command.h"
#include "rigctl/k3_tuning_ranges.h"
#include "rigctl/rigctl_dump_state.h"
#include "rigctl/rigctl_eviction.h"
#include "rigctl/rigctl_results.h"

namespace orvalin {
namespace {

namespace err = rigctl_error;
using enum RigctlCommand;

using rigctl_results::Fail;
using rigctl_results::Setting;
using rigctl_results::Values;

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
  status_ = RigctlStatus{port, address, {}, 0, {}};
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
  const auto holder = ptt_holder_ ? clients_.find(*ptt_holder_) : clients_.end();
  status_.ptt_holder = holder != clients_.end() ? holder->second.address : std::string();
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
        clients_[event.client].address = event.text;
        if (clients_.size() > kRigctlLimits.max_clients)
          Evict(event.client);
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

void RigctlServer::Evict(TcpClientId newcomer) {
  std::vector<ClientActivity> others;
  for (const auto& [id, client] : clients_) {
    if (id != newcomer)
      others.push_back({id, client.last_heard, ptt_holder_ == id});
  }
  const auto evicted = ClientToEvict(others);
  if (!evicted) {
    listener_.Close(newcomer);
    clients_.erase(newcomer);
    return;
  }
  listener_.Close(*evicted);
  clients_.erase(*evicted);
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
      Outcome outcome = client.pending ? Confirm(client) : Execute(id, client, request);
      if (outcome.wait && client.pending)
        return;  // Confirm bounds its own wait
      if (outcome.wait) {
        // Time queued behind the program's or another client's paced commands does not
        // count: only a radio that does not answer times out.
        if (!client.waiting_since || radio_.split_busy() || !radio_.pacer.Idle())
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
      return SetFrequency(id, client, vfo, args[0]);
    case kGetMode:
      if (vfo == RigctlVfo::kA)
        return Read({kModeA, kBandwidthA}, [this] { return ModeResult(RigctlVfo::kA); });
      return Read({kModeB, kBandwidthB}, [this] { return ModeResult(RigctlVfo::kB); });
    case kSetMode:
      return SetMode(id, client, vfo, args[0], args[1]);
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
      return SetPtt(id, client, *value);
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
      return SetSplit(id, client, *on == 1);
    }
    case kGetSplitFreq:
      return Read({kVfoB}, [&r] { return Values({std::to_string(*r.vfo_b_hz.value)}); });
    case kSetSplitFreq:
      return SetFrequency(id, client, RigctlVfo::kB, args[0]);
    case kGetSplitMode:
      return Read({kModeB, kBandwidthB}, [this] { return ModeResult(RigctlVfo::kB); });
    case kSetSplitMode:
      return SetMode(id, client, RigctlVfo::kB, args[0], args[1]);
    case kGetLevel:
      return GetLevel(args[0]);
    case kSetLevel:
      return SetLevel(id, client, args[0], args[1]);
    case kGetFunc:
      return GetFunction(args[0]);
    case kSetFunc:
      return SetFunction(id, client, args[0], args[1]);
    case kGetRit:
    case kGetXit:
      return Read({kRitOffset}, [&r] { return Values({std::to_string(*r.rit_offset_hz.value)}); });
    case kSetRit:
    case kSetXit:
      return SetOffset(id, client, args[0]);
    case kSendMorse:
      return SendMorse(id, client, args[0]);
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
  bool fresh = true;
  bool ageing = false;
  for (const Item item : items) {
    if (!Fresh(item)) {
      Need(item);
      fresh = false;
    } else if (!Fresh(item, kRigctlRefreshAge)) {
      // Answered now, and asked again for the reads that follow.
      Need(item);
      ageing = true;
    }
  }
  if (!fresh || ageing)
    Poll();
  if (fresh)
    return {false, answer()};
  return {true, {}};
}

RigctlServer::Outcome RigctlServer::Write(TcpClientId id, Client& client,
                                          std::vector<Expected> expected,
                                          const std::string& commands,
                                          std::function<void()> before_write) {
  // Never inside a split or resync operation: its answers and read-backs are its own.
  if (radio_.split_busy())
    return {true, {}};
  const std::uint64_t serial = ++write_serial_;
  client.pending = PendingWrite{};
  client.pending->serial = serial;
  client.pending->expected = std::move(expected);
  // Confirmed from the moment its read-back goes out. The client may be gone by then, or
  // its write answered: the callback finds the write by client and serial.
  const std::weak_ptr<const bool> alive = alive_;
  const bool queued = radio_.pacer.Send(
      commands, [this, alive, id, serial, before_write = std::move(before_write)] {
        if (before_write)
          before_write();
        if (!alive.lock())
          return;
        const auto found = clients_.find(id);
        if (found == clients_.end() || !found->second.pending ||
            found->second.pending->serial != serial) {
          return;
        }
        found->second.pending->sent = clock_.NowUtc();
        found->second.pending->sent_ms = elapsed_ms_;
      });
  if (!queued) {
    client.pending.reset();
    return {false, Fail(err::kIo)};
  }
  for (const Expected& e : client.pending->expected) {
    Forget(e.item);
    asked_at_[e.item] = clock_.NowUtc();
  }
  return {true, {}};
}

RigctlServer::Outcome RigctlServer::Confirm(Client& client) {
  PendingWrite& pending = *client.pending;
  auto done = [&](RigctlResult result) {
    client.pending.reset();
    return Outcome{false, std::move(result)};
  };
  if (!pending.sent) {
    // Dropped with the pacer's queue (the port closed): it never went out.
    if (radio_.pacer.Idle())
      return done(Fail(err::kIo));
    return {true, {}};
  }
  bool answered = true;
  bool shows_value = true;
  for (const Expected& e : pending.expected) {
    const ItemReading reading = ReadingOf(e.item);
    if (!reading.value || MillisecondsBetween(*pending.sent, reading.received) < 0) {
      answered = false;
      break;
    }
    shows_value = shows_value && std::abs(*reading.value - e.value) <= e.tolerance;
  }
  // A refusal, or a read-back elsewhere, may still be followed by the read-back that
  // shows the value (it answered an earlier command, or an earlier query): awaited a
  // little before the write is called refused.
  const RadioReadings& r = radio_.link.Readings;
  const bool doubt = MillisecondsBetween(*pending.sent, r.refused) >= 0 || answered;
  if (doubt && !pending.doubt_ms)
    pending.doubt_ms = elapsed_ms_;
  const bool refused =
      pending.doubt_ms && elapsed_ms_ - *pending.doubt_ms >= Milliseconds(kRigctlRefusalGrace);
  const bool silent = elapsed_ms_ - pending.sent_ms >= Milliseconds(kRigctlWaitLimit);
  if (answered && shows_value)
    return done({});
  if (!refused && !silent)
    return {true, {}};
  if (pending.tries_left > 0 && refused) {
    SendPttAgain(pending);
    return {true, {}};
  }
  if (pending.keying) {
    // Never left keyed on a transmit that was not confirmed.
    Unkey("the K3 did not confirm it");
  }
  return done(Fail(refused ? err::kRejected : err::kTimeout));
}

void RigctlServer::SendPttAgain(PendingWrite& pending) {
  --pending.tries_left;
  // Stamped before the write: the receive thread may stamp the answer before this thread
  // reads the clock again.
  pending.sent = clock_.NowUtc();
  SendCat(radio_.port, pending.again);
  pending.sent_ms = elapsed_ms_;
  pending.doubt_ms.reset();
}

RigctlServer::Outcome RigctlServer::SetFrequency(TcpClientId id, Client& client, RigctlVfo vfo,
                                                 const std::string& text) {
  const auto hz = RigctlFrequency(text);
  if (!hz || !IsK3TunableFrequency(*hz))
    return {false, Fail(err::kInvalid)};
  const bool a = vfo == RigctlVfo::kA;
  if (!a) {
    // Transmit on VFO B never crosses bands: the K3 would refuse the split, or transmit
    // on the wrong band.
    if (!Fresh(kVfoA))
      return Read({kVfoA}, [] { return RigctlResult{}; });
    if (!OnSameBand(*radio_.link.Readings.vfo_a_hz.value, *hz))
      return {false, Fail(err::kInvalid)};
  }
  const auto set = VfoCommand(a ? "FA" : "FB", *hz);
  const std::string commands = *set + std::string(a ? k3::kVfoAQuery : k3::kVfoBQuery);
  const std::vector<Expected> expected = {{a ? kVfoA : kVfoB, *hz, k3::kIgnoredHertz}};
  if (!a)
    return Write(id, client, expected, commands);
  // Doppler Sync counts from the frequency set, from the moment it goes out: steps owed
  // from before would move the radio off it.
  DopplerState& doppler = radio_.doppler;
  return Write(id, client, expected, commands,
               [&doppler] { doppler.RebaseReceive(doppler.CurrentDoppler); });
}

RigctlServer::Outcome RigctlServer::SetSplit(TcpClientId id, Client& client, bool on) {
  const std::string query(k3::kSplitQuery);
  if (!on)
    return Write(id, client, {{kSplit, 0}}, std::string(k3::kSplitOff) + query);
  if (!Fresh(kVfoA) || !Fresh(kVfoB)) {
    return Read({kVfoA, kVfoB}, [] { return RigctlResult{}; });
  }
  const std::int64_t a_hz = *radio_.link.Readings.vfo_a_hz.value;
  const std::int64_t b_hz = *radio_.link.Readings.vfo_b_hz.value;
  if (OnSameBand(a_hz, b_hz))
    return Write(id, client, {{kSplit, 1}}, std::string(k3::kSplitOn) + query);
  // As Hamlib's K3 backend does: VFO B to VFO A's frequency first.
  return Write(
      id, client, {{kVfoB, a_hz, k3::kIgnoredHertz}, {kSplit, 1}},
      *VfoCommand("FB", a_hz) + std::string(k3::kSplitOn) + std::string(k3::kVfoBQuery) + query);
}

RigctlServer::Outcome RigctlServer::SetMode(TcpClientId id, Client& client, RigctlVfo vfo,
                                            const std::string& mode, const std::string& passband) {
  const auto k3_mode = K3ModeOf(mode);
  const auto width = RigctlPassband(passband);
  if (!k3_mode || !width)
    return {false, Fail(err::kInvalid)};
  const bool a = vfo == RigctlVfo::kA;
  std::string commands = Setting(a ? k3::kModeSet : k3::kModeBSet, *k3_mode, 1);
  std::vector<Expected> expected = {{a ? kModeA : kModeB, *k3_mode}};
  // 0: the normal passband "\dump_caps" declares for the mode; FM's is the K3's fixed one.
  int units = width->tens_of_hertz;
  if (width->normal && *k3_mode != kK3ModeFm)
    units = PassbandUnits(RigctlNormalPassbandHz(mode));
  if (units > 0) {
    commands += Setting(a ? k3::kBandwidthSet : k3::kBandwidthBSet, units, 4);
    expected.push_back({a ? kBandwidthA : kBandwidthB, units * 10, kRigctlPassbandStepHz});
  }
  // The K3's DATA sub-mode is one for both VFOs.
  if (IsDataMode(*k3_mode)) {
    commands += Setting(k3::kDataModeSet, kDataA, 1);
    expected.push_back({kDataMode, kDataA});
  }
  commands += a ? k3::kModeQuery : k3::kModeBQuery;
  commands += a ? k3::kBandwidthQuery : k3::kBandwidthBQuery;
  if (IsDataMode(*k3_mode))
    commands += k3::kDataModeQuery;
  return Write(id, client, std::move(expected), commands);
}

RigctlServer::Outcome RigctlServer::SetPtt(TcpClientId id, Client& client, int value) {
  std::string commands;
  // Read before the write: the receive thread may stamp the K3's answer before this
  // thread reads the clock again, and the answer must count as after the query.
  UtcNow sent{};
  if (value == 0) {
    // Receive always goes out, whoever keyed.
    commands = std::string(k3::kReceive) + std::string(k3::kTransmitQuery);
    sent = clock_.NowUtc();
    SendCat(radio_.port, commands);
    const bool was_held = ptt_holder_.has_value();
    if (ptt_holder_) {
      ptt_holder_.reset();
      Publish();
    }
    if (!radio_.cq_keyed())
      radio_.port.SetDyingGasp({});
    if (was_held && radio_.keying_changed)
      radio_.keying_changed();
  } else {
    if (radio_.cq_keyed() || (ptt_holder_ && *ptt_holder_ != id))
      return {false, Fail(err::kRejected)};
    // Not inside the program's own sequences: keying waits until they have gone out.
    if (radio_.split_busy() || !radio_.pacer.Idle())
      return {true, {}};
    radio_.port.SetDyingGasp(k3::kReceive);
    commands = std::string(k3::kKeyTransmitter) + std::string(k3::kTransmitQuery);
    sent = clock_.NowUtc();
    SendCat(radio_.port, commands);
    const bool taken = !ptt_holder_;
    ptt_holder_ = id;
    Publish();
    if (taken && radio_.keying_changed)
      radio_.keying_changed();
  }
  Forget(kTransmitting);
  client.pending = PendingWrite{};
  client.pending->serial = ++write_serial_;
  client.pending->expected = {{kTransmitting, value == 0 ? 0 : 1}};
  client.pending->sent = sent;
  client.pending->sent_ms = elapsed_ms_;
  client.pending->again = commands;
  client.pending->tries_left = kRigctlPttTries - 1;
  client.pending->keying = value != 0;
  return {true, {}};
}

std::string RigctlServer::PttHolderAddress() const {
  if (!ptt_holder_)
    return {};
  const auto holder = clients_.find(*ptt_holder_);
  return holder == clients_.end() ? std::string() : holder->second.address;
}

void RigctlServer::UnkeyHolder() {
  if (ptt_holder_)
    Unkey("the operator pressed Stop");
}

void RigctlServer::Unkey(const char* why) {
  SendCat(radio_.port, k3::kReceive);
  if (!radio_.cq_keyed())
    radio_.port.SetDyingGasp({});
  ptt_holder_.reset();
  Forget(kTransmitting);
  status_.ptt_holder.clear();
  status_text_ = RigctlStatusText(status_);
  if (radio_.keying_changed)
    radio_.keying_changed();
  if (on_status_)
    on_status_(status_text_ + "; transmitter unkeyed: " + why);
}

bool RigctlServer::Fresh(Item item, std::chrono::milliseconds within) const {
  const ItemReading reading = ReadingOf(item);
  const std::int64_t age = MillisecondsBetween(reading.received, clock_.NowUtc());
  // A clock that went back makes the age negative: not taken as fresh.
  return reading.value && age >= 0 && age <= Milliseconds(within);
}

RigctlServer::ItemReading RigctlServer::ReadingOf(Item item) const {
  const RadioReadings& r = radio_.link.Readings;
  auto of = [](const auto& reading) {
    ItemReading out{{}, reading.received};
    if (reading.value)
      out.value = static_cast<std::int64_t>(*reading.value);
    return out;
  };
  switch (item) {
    case kVfoA:
      return of(r.vfo_a_hz);
    case kVfoB:
      return of(r.vfo_b_hz);
    case kModeA:
      return of(r.mode_a);
    case kModeB:
      return of(r.mode_b);
    case kBandwidthA:
      return of(r.bandwidth_a_hz);
    case kBandwidthB:
      return of(r.bandwidth_b_hz);
    case kSplit:
      return of(r.split);
    case kTransmitting:
      return of(r.transmitting);
    case kCwSpeed:
      return of(r.cw_speed);
    case kRfPower:
      return of(r.power_watts);
    case kAgc:
      return of(r.agc);
    case kRit:
      return of(r.rit);
    case kXit:
      return of(r.xit);
    case kRitOffset:
      return of(r.rit_offset_hz);
    case kKeyer:
      return of(r.keyer_buffer);
    case kDataMode:
      return of(r.data_mode);
    case kSMeter:
      return of(r.s_meter);
    case kItemCount:
      break;
  }
  return {};
}

void RigctlServer::Forget(Item item) {
  RadioReadings& r = radio_.link.Readings;
  UtcNow* received[kItemCount] = {
      &r.vfo_a_hz.received,
      &r.vfo_b_hz.received,
      &r.mode_a.received,
      &r.mode_b.received,
      &r.bandwidth_a_hz.received,
      &r.bandwidth_b_hz.received,
      &r.split.received,
      &r.transmitting.received,
      &r.cw_speed.received,
      &r.data_mode.received,
      &r.power_watts.received,
      &r.agc.received,
      &r.rit.received,
      &r.xit.received,
      &r.rit_offset_hz.received,
      &r.keyer_buffer.received,
      &r.s_meter.received,
  };
  if (item < kItemCount)
    *received[item] = {};
}

void RigctlServer::Need(Item item) {
  // A waiting read asks again at each turn; this outlasts the turns between.
  needed_until_[item] = elapsed_ms_ + Milliseconds(kRigctlWaitLimit);
}

void RigctlServer::Poll() {
  static constexpr std::string_view kQueries[kItemCount] = {
      k3::kVfoAQuery,      k3::kVfoBQuery,       k3::kModeQuery,      k3::kModeBQuery,
      k3::kBandwidthQuery, k3::kBandwidthBQuery, k3::kSplitQuery,     k3::kTransmitQuery,
      k3::kSpeedQuery,     k3::kDataModeQuery,   k3::kPowerQuery,     k3::kAgcQuery,
      k3::kRitQuery,       k3::kXitQuery,        k3::kRitOffsetQuery, k3::kKeyerQuery,
      k3::kSMeterQuery,
  };
  // Its answers would be taken for the operation's; and a query queued behind the
  // program's commands is asked once, not again at each tick.
  if (radio_.split_busy() || !radio_.pacer.Idle())
    return;
  const UtcNow now = clock_.NowUtc();
  std::string queries;
  for (int item = 0; item < kItemCount; ++item) {
    if (needed_until_[item] <= elapsed_ms_)  // no read waits for it
      continue;
    if (Fresh(static_cast<Item>(item), kRigctlRefreshAge)) {
      needed_until_[item] = 0;
      continue;
    }
    const UtcNow received = ReadingOf(static_cast<Item>(item)).received;
    // Asked already, and no answer since: the query is still on its way.
    if (const auto& asked = asked_at_[item];
        asked && MillisecondsBetween(*asked, received) < 0 &&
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
