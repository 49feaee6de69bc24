#include "moon/station_pair.h"

#include <cmath>

namespace orvalin {
namespace {

// Geocentric, the closest perigees of this century: the reference operators quote the extra
// path loss against.
constexpr double kPerigeeKm = 356400.0;

StationSight Sight(const MoonSighting& moon, double range) {
  return {moon.azimuth, moon.elevation, moon.range_rate, range};
}

}  // namespace

PairSight ObservePair(MoonModel& model, int year, int month, int day, double ut_hours,
                      const StationPlace& me, const std::optional<GeoPosition>& dx) {
  PairSight pair;
  if (dx) {
    model.SetStationHeight(0.0);
    const MoonSighting seen =
        model.Compute(year, month, day, ut_hours, dx->longitude_deg, dx->latitude_deg);
    pair.dx = Sight(seen, model.Range());
  }
  model.SetStationHeight(me.height);
  const MoonSighting seen = model.Compute(year, month, day, ut_hours, me.longitude, me.latitude);
  pair.me = Sight(seen, model.Range());
  pair.distance = seen.distance;
  return pair;
}

double PathLossOverPerigeeDb(double distance_km) {
  return 40.0 * std::log10(distance_km / kPerigeeKm);
}

}  // namespace orvalin
