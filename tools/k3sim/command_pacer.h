// The timing model: the K3 takes time over some commands (a band change, a switch
// press) and holds what arrives meanwhile in a small input buffer, running it once free;
// bytes that find the buffer full are lost. Pure: the caller passes the time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "k3sim/k3_model.h"

namespace orvalin::k3sim {

class CommandPacer {
 public:
  using Clock = std::chrono::steady_clock;

  struct Result {
    std::vector<Exchange> exchanges;  // run now, in order; `held` says how long each waited
    std::string lost;                 // bytes dropped because the buffer was full
  };

  explicit CommandPacer(std::size_t buffer_bytes) : capacity_(buffer_bytes) {}

  // Bytes that reached the K3 at `now`: runs what it can at once, keeps the rest.
  Result Receive(K3Model& model, std::string_view bytes, Clock::time_point now);
  // Runs what waited and is due by `now`.
  Result Advance(K3Model& model, Clock::time_point now);
  // When the K3 will be free to run waiting commands; nullopt when none wait.
  std::optional<Clock::time_point> Due() const;

 private:
  void Run(K3Model& model, Clock::time_point now, Result& result);

  std::size_t capacity_;
  std::string waiting_;                      // bytes in the input buffer
  std::vector<Clock::time_point> arrivals_;  // when each of them came
  Clock::time_point free_at_{};              // the K3 is busy until then
};

}  // namespace orvalin::k3sim
