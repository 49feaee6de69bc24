#include "k3sim/k3_simulator.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "k3sim/k3_facts.h"

namespace orvalin::k3sim {

namespace {

// A reply the program does not take within this long is dropped.
constexpr std::chrono::milliseconds kWriteDeadline{1000};

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const std::time_t seconds = static_cast<std::time_t>(ms.count() / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms.count() % 1000));
  return text;
}

// Replaces an old link of ours; never a file that is not a link.
bool MakeLink(const std::string& link, const std::string& target) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(link, error);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_symlink(status))
      return false;
    std::filesystem::remove(link, error);
  }
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

}  // namespace

K3Simulator::K3Simulator(Options options)
    : options_(std::move(options)), model_(options_.initial), noise_(options_.noise_seed) {
  ok_ = pty_.Open() && (options_.link_path.empty() || MakeLink(options_.link_path, SlavePath()));
  if (options_.timing)
    pacer_ = std::make_unique<CommandPacer>(kInputBufferBytes);
}

K3Simulator::~K3Simulator() {
  const std::string slave = SlavePath();
  Unplug();
  if (!options_.link_path.empty() && !slave.empty()) {
    std::error_code error;
    if (std::filesystem::read_symlink(options_.link_path, error) == slave) {
      std::filesystem::remove(options_.link_path, error);
    }
  }
}

bool K3Simulator::Start() {
  if (!ok_)
    return false;
  Stop();
  {
    std::lock_guard lock(record_mutex_);
    if (!options_.log_path.empty() && !log_.is_open()) {
      log_.open(options_.log_path, std::ios::out | std::ios::trunc);
      if (!log_)
        return false;
    }
  }
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = false;
  }
  {
    std::lock_guard lock(record_mutex_);
    WriteStateFile(Snapshot());
  }
  thread_ = std::thread([this] { Run(); });
  if (pacer_)
    alarm_ = std::thread([this] { RunAlarm(); });
  return true;
}

void K3Simulator::Stop() {
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_cv_.notify_all();
  if (thread_.joinable()) {
    pty_.Wake();
    thread_.join();
  }
  if (alarm_.joinable())
    alarm_.join();
}

void K3Simulator::Unplug() {
  Stop();
  std::lock_guard lock(write_mutex_);
  pty_.Close();
}

K3State K3Simulator::Snapshot() const {
  std::lock_guard lock(state_mutex_);
  return model_.State();
}

bool K3Simulator::Inject(std::string_view bytes) {
  std::lock_guard lock(write_mutex_);
  return pty_.Write(bytes, kWriteDeadline);
}

bool K3Simulator::Operate(const PanelAction& action) {
  std::string report;
  K3State after;
  {
    std::lock_guard lock(state_mutex_);
    report = model_.Operate(action);
    after = model_.State();
  }
  Record("panel: " + Describe(action) + (report.empty() ? "" : " -> " + report), after);
  return report.empty() || WriteReplies(std::move(report));
}

bool K3Simulator::Pause(std::chrono::milliseconds span) {
  std::unique_lock lock(stop_mutex_);
  return !stop_cv_.wait_for(lock, span, [&] { return stopping_; });
}

void K3Simulator::Run() {
  std::array<char, 512> buffer;
  for (;;) {
    {
      std::lock_guard lock(stop_mutex_);
      if (stopping_)
        return;
    }
    const ReadResult result = pty_.Read(buffer);
    if (result.status == ReadStatus::kGone)
      return;
    // A wake-up without bytes may be the alarm: commands in the input buffer are due.
    Process(result.status == ReadStatus::kData ? std::string_view(buffer.data(), result.count)
                                               : std::string_view());
  }
}

void K3Simulator::Process(std::string_view bytes) {
  std::vector<Exchange> exchanges;
  std::string lost;
  K3State after;
  {
    std::lock_guard lock(state_mutex_);
    if (pacer_) {
      const auto now = CommandPacer::Clock::now();
      auto result =
          bytes.empty() ? pacer_->Advance(model_, now) : pacer_->Receive(model_, bytes, now);
      exchanges = std::move(result.exchanges);
      lost = std::move(result.lost);
      WakeAt(pacer_->Due());
    } else if (!bytes.empty()) {
      exchanges = model_.Receive(bytes);
    }
    after = model_.State();
  }
  if (!lost.empty())
    Record("lost: " + lost, after);
  if (!exchanges.empty())
    Answer(exchanges, after);
}

void K3Simulator::WakeAt(std::optional<CommandPacer::Clock::time_point> due) {
  {
    std::lock_guard lock(stop_mutex_);
    alarm_at_ = due;
  }
  stop_cv_.notify_all();
}

// Wakes the reader when commands held in the input buffer are due.
void K3Simulator::RunAlarm() {
  std::unique_lock lock(stop_mutex_);
  while (!stopping_) {
    if (!alarm_at_) {
      stop_cv_.wait(lock);
      continue;
    }
    const auto due = *alarm_at_;
    if (CommandPacer::Clock::now() < due) {
      stop_cv_.wait_until(lock, due);
      continue;
    }
    alarm_at_.reset();
    lock.unlock();
    pty_.Wake();
    lock.lock();
  }
}

void K3Simulator::Answer(const std::vector<Exchange>& exchanges, const K3State& after) {
  std::string replies;
  {
    std::lock_guard lock(record_mutex_);
    for (const auto& exchange : exchanges) {
      if (log_.is_open()) {
        log_ << TimeStamp() << ' ' << exchange.command << ';';
        if (!exchange.reply.empty())
          log_ << " -> " << exchange.reply;
        if (!exchange.report.empty())
          log_ << " auto-info " << exchange.report;
        if (exchange.held.count() > 0)
          log_ << " (waited " << exchange.held.count() << " ms)";
        log_ << '\n';
      }
      replies += exchange.reply;
      replies += exchange.report;
    }
    if (log_.is_open())
      log_.flush();
    // One rewrite per burst: the file shows the state after its last command.
    WriteStateFile(after);
  }
  if (replies.empty())
    return;
  if (options_.reply_delay.count() > 0 && !Pause(options_.reply_delay))
    return;
  WriteReplies(std::move(replies));
}

void K3Simulator::Record(const std::string& line, const K3State& after) {
  std::lock_guard lock(record_mutex_);
  if (log_.is_open()) {
    log_ << TimeStamp() << ' ' << line << '\n';
    log_.flush();
  }
  WriteStateFile(after);
}

bool K3Simulator::WriteReplies(std::string replies) {
  std::lock_guard send(send_mutex_);
  if (options_.noise_rate > 0.0) {
    std::bernoulli_distribution hit(options_.noise_rate);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noisy;
    for (const char c : replies) {
      if (hit(noise_))
        noisy += static_cast<char>(byte(noise_));
      noisy += c;
    }
    replies = std::move(noisy);
  }
  const std::size_t piece = options_.chunk_bytes == 0 ? replies.size() : options_.chunk_bytes;
  for (std::size_t at = 0; at < replies.size(); at += piece) {
    if (at > 0 && !Pause(options_.chunk_gap))
      return false;
    std::lock_guard lock(write_mutex_);
    if (!pty_.Write(std::string_view(replies).substr(at, piece), kWriteDeadline))
      return false;
  }
  return true;
}

// Called with record_mutex_ held.
void K3Simulator::WriteStateFile(const K3State& state) {
  if (options_.state_path.empty())
    return;
  // Readers see the old file or the new one, never half of one.
  const std::string temporary = options_.state_path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    out << ToJson(state);
    if (!out)
      return;
  }
  std::error_code error;
  std::filesystem::rename(temporary, options_.state_path, error);
}

}  // namespace orvalin::k3sim
