#include "k3sim/k3_simulator.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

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
  if (!options_.log_path.empty() && !log_.is_open()) {
    log_.open(options_.log_path, std::ios::out | std::ios::trunc);
    if (!log_)
      return false;
  }
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = false;
  }
  WriteStateFile(Snapshot());
  thread_ = std::thread([this] { Run(); });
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
    if (result.status != ReadStatus::kData)
      continue;
    std::vector<Exchange> exchanges;
    K3State after;
    {
      std::lock_guard lock(state_mutex_);
      exchanges = model_.Receive(std::string_view(buffer.data(), result.count));
      after = model_.State();
    }
    if (!exchanges.empty())
      Answer(exchanges, after);
  }
}

void K3Simulator::Answer(const std::vector<Exchange>& exchanges, const K3State& after) {
  std::string replies;
  for (const auto& exchange : exchanges) {
    if (log_.is_open()) {
      log_ << TimeStamp() << ' ' << exchange.command << ';';
      if (!exchange.reply.empty())
        log_ << " -> " << exchange.reply;
      log_ << '\n';
    }
    replies += exchange.reply;
  }
  if (log_.is_open())
    log_.flush();
  // One rewrite per burst: the file shows the state after its last command.
  WriteStateFile(after);
  if (replies.empty())
    return;
  if (options_.reply_delay.count() > 0 && !Pause(options_.reply_delay))
    return;
  WriteReplies(std::move(replies));
}

void K3Simulator::WriteReplies(std::string replies) {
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
      return;
    std::lock_guard lock(write_mutex_);
    if (!pty_.Write(std::string_view(replies).substr(at, piece), kWriteDeadline))
      return;
  }
}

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
