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
#include "moon/eme_doppler.h"
#include "moon/moon_model_selector.h"
#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"
#include "utc_text.h"

namespace orvalin::moon_tool {
namespace {

// Both models at one instant; the precise one only where it serves.
class SideBySide {
 public:
  SideBySide(PreciseMoonModel& precise, std::ostream& err)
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
  // Both ends of the path; the DX station only with `dx`. Call before Analytic and
  // Precise at the same instant: the ranges are theirs.
  ObservedPair AnalyticPair(const Station& station, std::int64_t seconds,
                            const std::optional<DxStation>& dx) {
    return ObservePairAt(analytic_model_, station, seconds, dx);
  }
  // Only where the precise model served the latest Precise.
  ObservedPair PrecisePair(const Station& station, std::int64_t seconds,
                           const std::optional<DxStation>& dx) {
    return ObservePairAt(precise_, station, seconds, dx);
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
  PreciseMoonModel& precise_;
  MoonModelSelector selector_;
  std::ostream& err_;
};

std::string MhzText(double mhz) {
  return Shortest(mhz) + " MHz";
}

double Doppler(double range_rate, double mhz) {
  return TwoWayDopplerHz(range_rate, mhz * 1e6);
}

double OneWay(const PairSight& pair, double mhz) {
  return OneWayDopplerHz(pair.me.range_rate, mhz * 1e6);
}

double DxDoppler(const ObservedPair& pair, double mhz) {
  return ShiftsFor(DopplerMode::kDx, mhz * 1e6, pair.me.range_rate, pair.legs).receive_hz;
}

std::string FileText(const PreciseMoonModel& precise) {
  return "DE" + std::to_string(precise.Layout().number);
}

}  // namespace

void PrintInstantBoth(std::ostream& out, std::ostream& err, PreciseMoonModel& precise,
                      const Station& station, std::int64_t seconds,
                      const std::vector<double>& frequencies_mhz,
                      const std::optional<DxStation>& dx) {
  SideBySide both(precise, err);
  std::optional<MoonSighting> p = both.Precise(station, seconds);
  if (!p) {
    PrintInstant(out, station, seconds, frequencies_mhz, dx);
    return;
  }
  const ObservedPair pair_a = both.AnalyticPair(station, seconds, dx);
  const ObservedPair pair_p = both.PrecisePair(station, seconds, dx);
  p = both.Precise(station, seconds);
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
  if (!dx)
    return;
  out << "\n  DX station " << DxText(*dx) << " (on the ellipsoid)\n";
  line("DX azimuth", "%12.3f", pair_a.dx->azimuth, pair_p.dx->azimuth, "deg");
  line("DX elevation", "%12.3f", pair_a.dx->elevation, pair_p.dx->elevation, "deg");
  line("DX range rate", "%12.6f", pair_a.dx->range_rate, pair_p.dx->range_rate, "km/s");
  out << "\n  One-way Doppler of this station\n";
  for (double mhz : frequencies_mhz) {
    line(MhzText(mhz).c_str(), "%+12.1f", OneWay(pair_a, mhz), OneWay(pair_p, mhz), "Hz");
  }
  out << "\n  The DX station's signal heard here (one-way of both)\n";
  for (double mhz : frequencies_mhz) {
    line(MhzText(mhz).c_str(), "%+12.1f", DxDoppler(pair_a, mhz), DxDoppler(pair_p, mhz), "Hz");
  }
}

void PrintPassPlanBoth(std::ostream& out, std::ostream& err, PreciseMoonModel& precise,
                       const Station& station, const PassPlan& plan,
                       const std::vector<double>& frequencies_mhz,
                       const std::optional<DxStation>& dx) {
  SideBySide both(precise, err);
  if (plan.csv) {
    out << "time_utc,azimuth,elevation,range_rate,precise_range_rate";
    for (double mhz : frequencies_mhz) {
      const std::string f = Shortest(mhz) + "mhz";
      out << ",doppler_hz_" << f << ",precise_doppler_hz_" << f << ",difference_hz_" << f;
    }
    if (dx) {
      out << ",dx_azimuth,dx_elevation";
      for (double mhz : frequencies_mhz) {
        const std::string f = Shortest(mhz) + "mhz";
        out << ",one_way_doppler_hz_" << f << ",precise_one_way_doppler_hz_" << f
            << ",dx_doppler_hz_" << f << ",precise_dx_doppler_hz_" << f;
      }
    }
    out << '\n';
  } else {
    out << "Moon from " << Format("%.4f, %.4f", station.latitude, station.longitude) << ", "
        << FormatUtcTime(plan.from) << " to " << FormatUtcTime(plan.to)
        << " UTC, elevation at least " << Shortest(plan.min_elevation) << " deg"
        << (plan.mutual ? " at both stations" : "")
        << "; Doppler precise and analytic minus precise\n";
    if (dx)
      out << "DX station " << DxText(*dx) << "; DX: the DX station's signal heard here\n";
    out << "\n  Time (UTC)              Azimuth  Elevation  Range rate";
    if (dx)
      out << "  DX azimuth  DX elev.";
    for (double mhz : frequencies_mhz) {
      out << Format("  %12s  %10s", MhzText(mhz).c_str(), "difference");
      if (dx)
        out << Format("  %10s", "DX");
    }
    out << "\n                              deg        deg        km/s";
    if (dx)
      out << "         deg       deg";
    for (std::size_t i = 0; i < frequencies_mhz.size(); ++i)
      out << (dx ? "            Hz          Hz          Hz" : "            Hz          Hz");
    out << '\n';
  }

  long rows = 0, compared = 0;
  double largest_range_rate = 0.0;
  for (std::int64_t t = plan.from; t <= plan.to; t += plan.step_seconds) {
    const ObservedPair pair_a = both.AnalyticPair(station, t, dx);
    const MoonSighting a = both.Analytic(station, t);
    const std::optional<MoonSighting> p = both.Precise(station, t);
    const std::optional<ObservedPair> pair_p =
        p ? std::optional<ObservedPair>(both.PrecisePair(station, t, dx)) : std::nullopt;
    const MoonSighting& shown = p ? *p : a;
    const ObservedPair& shown_pair = pair_p ? *pair_p : pair_a;
    if (!HighEnough(plan, shown_pair))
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
      if (dx) {
        out << ',' << Shortest(shown_pair.dx->azimuth) << ',' << Shortest(shown_pair.dx->elevation);
        for (double mhz : frequencies_mhz) {
          out << ',' << Shortest(OneWay(pair_a, mhz)) << ','
              << (pair_p ? Shortest(OneWay(*pair_p, mhz)) : "") << ','
              << Shortest(DxDoppler(pair_a, mhz)) << ','
              << (pair_p ? Shortest(DxDoppler(*pair_p, mhz)) : "");
        }
      }
    } else {
      out << Format("  %s  %9.3f  %9.3f  %10.6f", FormatUtcTime(t).c_str(), shown.azimuth,
                    shown.elevation, shown.range_rate);
      if (dx)
        out << Format("  %10.3f  %8.3f", shown_pair.dx->azimuth, shown_pair.dx->elevation);
      for (double mhz : frequencies_mhz) {
        if (p) {
          out << Format("  %+12.1f  %+10.1f", Doppler(p->range_rate, mhz),
                        Doppler(a.range_rate, mhz) - Doppler(p->range_rate, mhz));
        } else {
          out << Format("  %+12.1f  %10s", Doppler(a.range_rate, mhz), "-");
        }
        if (dx)
          out << Format("  %+10.1f", DxDoppler(shown_pair, mhz));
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
