#include "tracking/pointing_panel.h"

#include "moon/pass_chart.h"
#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

// How far ahead the next opening or closing of the mutual window is looked for, and how
// often the search is made again when it found none.
constexpr std::int64_t kMutualHorizonSeconds = 2 * 86400;
constexpr std::int64_t kSearchAgainSeconds = 15 * 60;

}  // namespace

PointingPanel::PointingPanel(AstronomyWorker& worker, EventLoop& loop, DopplerView& view)
    : worker_(worker), loop_(loop), view_(view) {}

void PointingPanel::Take(std::int64_t now, DopplerMode mode, bool precise, const PairSight& pair) {
  pointing_.now = now;
  pointing_.mode = mode;
  pointing_.precise = precise;
  pointing_.me = pair.me;
  pointing_.dx = pair.dx;
  pointing_.mutual = pair.Mutual();
  pointing_.path_loss_db = PathLossOverPerigeeDb(pair.distance);
}

void PointingPanel::SearchWhenDue(std::int64_t now, bool precise, const StationPlace& me,
                                  const std::optional<GeoPosition>& dx) {
  SearchInputs inputs{me.latitude, me.longitude, 0.0, 0.0, dx.has_value(), precise};
  if (dx) {
    inputs.dx_latitude = dx->latitude_deg;
    inputs.dx_longitude = dx->longitude_deg;
  }
  const bool passed = pointing_.next_change ? now >= *pointing_.next_change : now >= search_again_;
  if (searched_ == inputs && (searching_ || !passed))
    return;
  searched_ = inputs;
  search_again_ = now + kSearchAgainSeconds;
  if (!dx) {
    // Nothing to search for; no stale answer may arrive after this.
    ++search_;
    searching_ = false;
    pointing_.next_change.reset();
    return;
  }
  searching_ = true;
  worker_.Submit(
      AstronomyWorker::Kind::kMutualSearch,
      [&loop = loop_, alive = std::weak_ptr<PointingPanel*>(alive_), search = ++search_, now,
       precise, me, dx](AstronomyModels& models) {
        bool served = false;
        MoonModel& model = models.For(now, precise, served);
        // The state now, at the instant the search starts from.
        const UtcFields utc = BreakDownUtc(now);
        const bool mutual_now =
            ObservePair(model, utc.year, utc.month, utc.day, UtHours(utc), me, dx).Mutual();
        const std::optional<std::int64_t> next =
            NextMutualChangeAfter(model, now, mutual_now, me, dx, kMutualHorizonSeconds);
        loop.Post([alive, search, next] {
          if (const std::shared_ptr<PointingPanel*> panel = alive.lock())
            (*panel)->OnSearched(search, next);
        });
      });
}

void PointingPanel::OnSearched(std::uint64_t search, std::optional<std::int64_t> next_change) {
  if (search != search_)
    return;
  searching_ = false;
  pointing_.next_change = next_change;
  Show();
}

}  // namespace orvalin
