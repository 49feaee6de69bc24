#include "moon/light_path.h"

#include <cmath>
#include <limits>

#include "moon/two_way_doppler.h"

namespace orvalin {
namespace {

// Three passes take the light time to well under a microsecond (each pass divides the error
// by c over the range rate, some 10^5).
constexpr int kLightTimePasses = 3;

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

struct Station {
  double longitude, latitude, height;
};

// One end of the legs: the model's answers for one station, in seconds from the instant.
class PathEnd {
 public:
  PathEnd(MoonModel& model, const Station& station) : model_(model), station_(station) {}

  Motion MoonAt(double s) { return model_.MoonAt(s); }
  Motion StationAt(double s) {
    return model_.StationAt(station_.longitude, station_.latitude, station_.height, s);
  }

  static double Distance(const Motion& a, const Motion& b) {
    const double x = a.position.x - b.position.x, y = a.position.y - b.position.y,
                 z = a.position.z - b.position.z;
    return std::sqrt(x * x + y * y + z * z);
  }

  // The instant the Moon meets a signal the station sends (`direction` +1) or hears (-1) at
  // `station_s`.
  double Reflection(double station_s, int direction) {
    const Motion station = StationAt(station_s);
    double tau = 0.0;
    for (int pass = 0; pass < kLightTimePasses; ++pass)
      tau = Distance(MoonAt(station_s + direction * tau), station) / kSpeedOfLightKmS;
    return station_s + direction * tau;
  }

  // The instant the station hears (`direction` +1) or sent (-1) a signal at the Moon at
  // `moon_s`.
  double StationEnd(double moon_s, int direction) {
    const Motion moon = MoonAt(moon_s);
    double tau = 0.0;
    for (int pass = 0; pass < kLightTimePasses; ++pass)
      tau = Distance(moon, StationAt(moon_s + direction * tau)) / kSpeedOfLightKmS;
    return moon_s + direction * tau;
  }

  // The leg between the Moon at `moon_s` and the station at `station_s`.
  double Rate(double moon_s, double station_s) {
    const Motion m = MoonAt(moon_s);
    const Motion s = StationAt(station_s);
    const Vector3 r{m.position.x - s.position.x, m.position.y - s.position.y,
                    m.position.z - s.position.z};
    const Vector3 v{m.velocity.x - s.velocity.x, m.velocity.y - s.velocity.y,
                    m.velocity.z - s.velocity.z};
    return (r.x * v.x + r.y * v.y + r.z * v.z) / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  }

 private:
  MoonModel& model_;
  Station station_;
};

}  // namespace

PathRates PathRatesAt(MoonModel& model, int year, int month, int day, double ut_hours,
                      const StationPlace& me, const std::optional<GeoPosition>& dx) {
  if (!model.BeginPath(year, month, day, ut_hours))
    return {kNoNumber, kNoNumber, kNoNumber, kNoNumber};
  PathEnd here(model, {me.longitude, me.latitude, me.height});
  PathRates rates{kNoNumber, kNoNumber, kNoNumber, kNoNumber};
  const double heard_at_moon = here.Reflection(0.0, -1);
  const double sent_at_moon = here.Reflection(0.0, +1);
  rates.heard_here = here.Rate(heard_at_moon, 0.0);
  rates.sent_here = here.Rate(sent_at_moon, 0.0);
  if (dx) {
    PathEnd there(model, {dx->longitude_deg, dx->latitude_deg, 0.0});
    rates.heard_from_dx = there.Rate(heard_at_moon, there.StationEnd(heard_at_moon, -1));
    rates.sent_to_dx = there.Rate(sent_at_moon, there.StationEnd(sent_at_moon, +1));
  }
  return rates;
}

}  // namespace orvalin
