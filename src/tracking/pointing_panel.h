// The pointing panel: the Moon from this station and from the DX station, whether both see
// it, the path loss, and when the mutual window next opens or closes. That change is
// searched for by the minute over two days on the astronomy worker, only when the last
// answer has passed or what it was searched for changed; the panel keeps the last answer
// until the new one comes back. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "moon/astronomy_worker.h"
#include "moon/maidenhead.h"
#include "moon/station_pair.h"
#include "platform/event_loop.h"
#include "views/doppler_view.h"

namespace orvalin {

class PointingPanel {
 public:
  // `worker` must outlive the panel's jobs; their answers come back through `loop`, and
  // reach the panel only while it lives.
  PointingPanel(AstronomyWorker& worker, EventLoop& loop, DopplerView& view);
  PointingPanel(const PointingPanel&) = delete;
  PointingPanel& operator=(const PointingPanel&) = delete;

  // Hands a search for the next mutual change to the worker when one is due (`now` in
  // seconds since 1970; `precise`: the model the tick used).
  void SearchWhenDue(std::int64_t now, bool precise, const StationPlace& me,
                     const std::optional<GeoPosition>& dx);
  // One tick's sight of the Moon, for the next Show.
  void Take(std::int64_t now, DopplerMode mode, bool precise, const PairSight& pair);
  void Show() { view_.ShowPointing(pointing_); }

  const Pointing& Current() const { return pointing_; }

 private:
  // A search's answer; a stale one (of an earlier submission) is dropped.
  void OnSearched(std::uint64_t search, std::optional<std::int64_t> next_change);

  struct SearchInputs {
    double latitude = 0.0, longitude = 0.0, dx_latitude = 0.0, dx_longitude = 0.0;
    bool has_dx = false, precise = false;
    bool operator==(const SearchInputs&) const = default;
  };

  AstronomyWorker& worker_;
  EventLoop& loop_;
  DopplerView& view_;
  Pointing pointing_;
  // The next mutual change is searched for again after this instant, or when what it was
  // searched for changes.
  std::int64_t search_again_ = 0;
  std::optional<SearchInputs> searched_;
  std::uint64_t search_ = 0;  // the latest search handed to the worker
  bool searching_ = false;    // and its answer has not come back
  std::shared_ptr<PointingPanel*> alive_ = std::make_shared<PointingPanel*>(this);
};

}  // namespace orvalin
