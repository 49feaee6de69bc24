// The commands of the window's buttons and set-ups on their way to the K3, in order, with
// time left to the K3 after the commands that keep it busy (figures in k3_commands.h): a
// switch tap or hold (k3::kSwitchGap), and a VFO set that may change band
// (k3::kBandChangeGap). Commands up to such a command go out in one write; those after it
// wait for a timer of the event loop, so the user-interface thread never sleeps. A radio
// slow to take the next command thus gets every command of a burst such as
// "SWT13;SWH13;FT1;FB...;MD$2;", in order.
//
// Not paced, and free to pass what waits here: the CQ's keying and unkeying (unkeying never
// waits), Doppler Sync's steps and the speed poll, which go straight to SendCat.
//
// Everything on the user-interface thread. Writes go through SendCat: a failed write is
// ignored, as for every command.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "radio/link_state.h"

namespace orvalin {

class CatPacer {
 public:
  using Callback = std::function<void()>;

  // Commands waiting at most: far more than any burst of clicks. A Send beyond it is
  // dropped whole.
  static constexpr std::size_t kMaxWaitingBytes = 4096;

  // All three must outlive this object; `link` gives the VFOs the K3 last reported.
  CatPacer(SerialPort& port, EventLoop& loop, const LinkState& link);

  // `commands`: one or more, each ended by ";". Writes at once what may go, keeps the rest.
  // `before_last_write` runs just before the write that carries the last of them, so that
  // nothing the K3 says in answer can come before it ran. False when dropped (the queue is
  // full); `before_last_write` then never runs.
  bool Send(std::string_view commands, Callback before_last_write = {});

  // Forgets what waits, and stops the timer: the port is closing.
  void Drop();

  // Nothing waits and no gap is running.
  bool Idle() const { return queue_.empty() && !gap_->Running(); }

 private:
  struct Item {
    std::string commands;
    Callback before_last_write;
  };

  // The gap timer: the K3 has had its time; writes what may go now.
  void OnTimer();
  void Flush();
  std::chrono::milliseconds GapAfter(std::string_view command) const;
  bool MayChangeBand(std::int64_t hz) const;

  SerialPort& port_;
  std::unique_ptr<Timer> gap_;  // runs while the K3 has its time
  const LinkState& link_;
  std::deque<Item> queue_;
  std::size_t written_ = 0;  // bytes of the front item already written
  std::size_t waiting_bytes_ = 0;
  bool flushing_ = false;
};

}  // namespace orvalin
