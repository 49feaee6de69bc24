#include "precise_report.h"
#include "report_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "moon/analytic_moon_model.h"
#include "moon/moon_model_selector.h"
#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"
#include "utc_text.h"

namespace orvalin::moon_tool {
namespace {

// Both models at one instant; the precise one only where it serves.
class SideBySide {
 public:
  SideBySide(CPreciseMoonEphemeris& precise, std::ostream& err)
      : precise_(precise), selector_(analytic_model_, precise), err_(err) {}

  MoonSighting Analytic(const Station& station, std::int64_t seconds) {
    return Observe(analytic_model_, station, seconds);
  }
  std::optional<MoonSighting> Precise(const Station& station, std::int64_t seconds) {
    const UtcFields t = BreakDownUtc(seconds);
    std::string_view notice;
    MoonModel& model = selector_.Select(true, t.year, t.month, t.day, UtHours(t), notice);
    if (!notice.empty())
      err_ << "orvalin-moon: " << notice << '\n';
    if (&model != &precise_)
      return std::nullopt;
    return Observe(precise_, station, seconds);
  }
  // Station-Moon distance of the latest Analytic and Precise, km.
  double AnalyticRange() const { return analytic_model_.Range(); }
  double PreciseRange() const { return precise_.Range(); }

 private:
  static MoonSighting Observe(MoonModel& model, const Station& station, std::int64_t seconds) {
    const UtcFields t = BreakDownUtc(seconds);
    return model.Compute(t.year, t.month, t.day, UtHours(t), station.longitude, station.latitude);
  }

  CMoonEphemeris analytic_;
  AnalyticMoonModel analytic_model_{analytic_};
  CPreciseMoonEphemeris& precise_;
  MoonModelSelector selector_;
  std::ostream& err_;
};

std::string MhzText(double mhz) {
  return Shortest(mhz) + " MHz";
}

double Doppler(double range_rate, double mhz) {
  return TwoWayDopplerHz(range_rate, mhz * 1e6);
}

std::string FileText(const CPreciseMoonEphemeris& precise) {
  return "DE" + std::to_string(precise.Layout().number);
}

}  // namespace

void PrintInstantBoth(std::ostream& out, std::ostream& err, CPreciseMoonEphemeris& precise,
                      const Station& station, std::int64_t seconds,
                      const std::vector<double>& frequencies_mhz) {
  SideBySide both(precise, err);
  const std::optional<MoonSighting> p = both.Precise(station, seconds);
  if (!p) {
    PrintInstant(out, station, seconds, frequencies_mhz);
    return;
  }
  const MoonSighting a = both.Analytic(station, seconds);
  out << Format("Moon from %.4f %c, %.4f %c at %s UTC, analytic theory and %s\n\n",
                std::fabs(station.latitude), station.latitude < 0 ? 'S' : 'N',
                std::fabs(station.longitude), station.longitude < 0 ? 'W' : 'E',
                FormatUtcTime(seconds).c_str(), FileText(precise).c_str());
  out << "                           analytic       precise    difference\n";
  const auto line = [&](const char* name, const char* format, double av, double pv,
                        const char* unit) {
    const std::string f =
        std::string("  %-18s ") + format + "  " + format + "  " + format + " %s\n";
    out << Format(f.c_str(), name, av, pv, av - pv, unit);
  };
  line("Azimuth", "%12.3f", a.azimuth, p->azimuth, "deg");
  line("Elevation", "%12.3f", a.elevation, p->elevation, "deg");
  line("Distance", "%12.1f", a.distance, p->distance, "km  from the Earth's centre");
  line("", "%12.1f", both.AnalyticRange(), both.PreciseRange(), "km  from the station");
  line("Range rate", "%12.6f", a.range_rate, p->range_rate, "km/s");
  out << "\n  Two-way Doppler (negative while the Moon recedes)\n";
  for (double mhz : frequencies_mhz) {
    line(MhzText(mhz).c_str(), "%+12.1f", Doppler(a.range_rate, mhz), Doppler(p->range_rate, mhz),
         "Hz");
  }
}

void PrintPassPlanBoth(std::ostream& out, std::ostream& err, CPreciseMoonEphemeris& precise,
                       const Station& station, const PassPlan& plan,
                       const std::vector<double>& frequencies_mhz) {
  SideBySide both(precise, err);
  if (plan.csv) {
    out << "time_utc,azimuth,elevation,range_rate,precise_range_rate";
    for (double mhz : frequencies_mhz) {
      const std::string f = Shortest(mhz) + "mhz";
      out << ",doppler_hz_" << f << ",precise_doppler_hz_" << f << ",difference_hz_" << f;
    }
    out << '\n';
  } else {
    out << "Moon from " << Format("%.4f, %.4f", station.latitude, station.longitude) << ", "
        << FormatUtcTime(plan.from) << " to " << FormatUtcTime(plan.to)
        << " UTC, elevation at least " << Shortest(plan.min_elevation)
        << " deg; Doppler precise and analytic minus precise\n\n";
    out << "  Time (UTC)              Azimuth  Elevation  Range rate";
    for (double mhz : frequencies_mhz)
      out << Format("  %12s  %10s", MhzText(mhz).c_str(), "difference");
    out << "\n                              deg        deg        km/s";
    for (std::size_t i = 0; i < frequencies_mhz.size(); ++i)
      out << "            Hz          Hz";
    out << '\n';
  }

  long rows = 0, compared = 0;
  double largest_range_rate = 0.0;
  for (std::int64_t t = plan.from; t <= plan.to; t += plan.step_seconds) {
    const MoonSighting a = both.Analytic(station, t);
    const std::optional<MoonSighting> p = both.Precise(station, t);
    const MoonSighting& shown = p ? *p : a;
    if (!(shown.elevation >= plan.min_elevation))
      continue;
    ++rows;
    if (p) {
      ++compared;
      largest_range_rate = std::max(largest_range_rate, std::fabs(a.range_rate - p->range_rate));
    }
    if (plan.csv) {
      out << FormatUtcTime(t, true) << ',' << Shortest(shown.azimuth) << ','
          << Shortest(shown.elevation) << ',' << Shortest(a.range_rate) << ','
          << (p ? Shortest(p->range_rate) : "");
      for (double mhz : frequencies_mhz) {
        out << ',' << Shortest(Doppler(a.range_rate, mhz)) << ',';
        if (p) {
          out << Shortest(Doppler(p->range_rate, mhz)) << ','
              << Shortest(Doppler(a.range_rate, mhz) - Doppler(p->range_rate, mhz));
        } else {
          out << ',';
        }
      }
    } else {
      out << Format("  %s  %9.3f  %9.3f  %10.6f", FormatUtcTime(t).c_str(), shown.azimuth,
                    shown.elevation, shown.range_rate);
      for (double mhz : frequencies_mhz) {
        if (p) {
          out << Format("  %+12.1f  %+10.1f", Doppler(p->range_rate, mhz),
                        Doppler(a.range_rate, mhz) - Doppler(p->range_rate, mhz));
        } else {
          out << Format("  %+12.1f  %10s", Doppler(a.range_rate, mhz), "-");
        }
      }
    }
    out << '\n';
  }
  if (plan.csv)
    return;
  if (compared == 0) {
    out << "  (no row with both models)\n";
    return;
  }
  out << Format("\n  Largest difference over %ld rows: range rate %.3f m/s", compared,
                largest_range_rate * 1000.0);
  for (double mhz : frequencies_mhz) {
    out << Format(", %s %.1f Hz", MhzText(mhz).c_str(),
                  std::fabs(Doppler(largest_range_rate, mhz)));
  }
  out << '\n';
}

}  // namespace orvalin::moon_tool
