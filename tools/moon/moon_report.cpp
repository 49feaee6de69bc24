#include "moon_report.h"
#include "report_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "moon/analytic_moon_model.h"
#include "moon/eme_doppler.h"
#include "moon/moon_ephemeris.h"
#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"
#include "utc_text.h"

namespace orvalin::moon_tool {
namespace {

MoonSighting Observe(CMoonEphemeris& moon, const Station& station, std::int64_t seconds) {
  const UtcFields t = BreakDownUtc(seconds);
  return moon.Compute(t.year, t.month, t.day, UtHours(t), station.longitude, station.latitude);
}

// Hours as "21h 43m 31.8s".
std::string Hms(double hours) {
  const double tenths = std::round(std::fmod(hours + 24.0, 24.0) * 36000.0);
  const long t = static_cast<long>(tenths) % (24L * 36000L);
  return Format("%02ldh %02ldm %04.1fs", t / 36000, t / 600 % 60, (t % 600) / 10.0);
}

std::string StationText(const Station& s) {
  return Format("%.4f %c, %.4f %c", std::fabs(s.latitude), s.latitude < 0 ? 'S' : 'N',
                std::fabs(s.longitude), s.longitude < 0 ? 'W' : 'E');
}

std::string MhzText(double mhz) {
  return Shortest(mhz) + " MHz";
}

double OneWay(const PairSight& pair, double mhz) {
  return OneWayDopplerHz(pair.me.range_rate, mhz * 1e6);
}

double DxDoppler(const ObservedPair& pair, double mhz) {
  return ShiftsFor(DopplerMode::kDx, mhz * 1e6, pair.me.range_rate, pair.legs).receive_hz;
}

}  // namespace

ObservedPair ObservePairAt(MoonModel& model, const Station& station, std::int64_t seconds,
                           const std::optional<DxStation>& dx) {
  const UtcFields t = BreakDownUtc(seconds);
  const StationPlace me{station.latitude, station.longitude, station.height};
  const std::optional<GeoPosition> there =
      dx ? std::optional<GeoPosition>(dx->centre) : std::nullopt;
  ObservedPair pair;
  // The legs first: the pair leaves the model on this station.
  if (dx)
    pair.legs = PathRatesAt(model, t.year, t.month, t.day, UtHours(t), me, there);
  static_cast<PairSight&>(pair) = ObservePair(model, t.year, t.month, t.day, UtHours(t), me, there);
  return pair;
}

bool HighEnough(const PassPlan& plan, const PairSight& pair) {
  if (!(pair.me.elevation >= plan.min_elevation))
    return false;
  return !plan.mutual || (pair.dx && pair.dx->elevation >= plan.min_elevation);
}

std::string DxText(const DxStation& dx) {
  const GeoPosition& c = dx.centre;
  return dx.locator + Format(" (%.4f %c, %.4f %c)", std::fabs(c.latitude_deg),
                             c.latitude_deg < 0 ? 'S' : 'N', std::fabs(c.longitude_deg),
                             c.longitude_deg < 0 ? 'W' : 'E');
}

void PrintInstant(std::ostream& out, const Station& station, std::int64_t seconds,
                  const std::vector<double>& frequencies_mhz, const std::optional<DxStation>& dx) {
  CMoonEphemeris moon;
  AnalyticMoonModel model(moon);
  const ObservedPair pair = ObservePairAt(model, station, seconds, dx);
  const MoonSighting s = Observe(moon, station, seconds);
  out << "Moon from " << StationText(station) << " at " << FormatUtcTime(seconds) << " UTC\n\n";
  out << Format("  Azimuth              %11.3f deg\n", s.azimuth);
  out << Format("  Elevation            %11.3f deg\n", s.elevation);
  out << Format("  Topocentric RA       %11.3f deg   %s\n", s.topo_ra, Hms(s.topo_ra / 15).c_str());
  out << Format("  Topocentric Dec      %11.3f deg\n", s.topo_dec);
  out << Format("  Hour angle           %11.3f deg\n", s.hour_angle);
  out << Format("  Local sidereal time  %11.4f h     %s\n", s.lst, Hms(s.lst).c_str());
  out << Format("  Distance             %11.1f km    from the Earth's centre\n", s.distance);
  out << Format("                       %11.1f km    from the station\n", moon.TopoRange);
  out << Format("  Range rate           %11.6f km/s  %s\n", s.range_rate,
                s.range_rate > 0 ? "(receding)" : "(approaching)");
  out << "\n  Two-way Doppler (negative while the Moon recedes)\n";
  for (double mhz : frequencies_mhz) {
    out << Format("  %14s  %+12.1f Hz\n", MhzText(mhz).c_str(),
                  TwoWayDopplerHz(s.range_rate, mhz * 1e6));
  }
  if (!dx)
    return;
  out << "\n  DX station " << DxText(*dx) << '\n';
  out << Format("  DX azimuth           %11.3f deg\n", pair.dx->azimuth);
  out << Format("  DX elevation         %11.3f deg\n", pair.dx->elevation);
  out << Format("  DX range rate        %11.6f km/s\n", pair.dx->range_rate);
  out << "\n  One-way Doppler of this station, and of the DX station's signal heard here\n";
  for (double mhz : frequencies_mhz) {
    out << Format("  %14s  %+12.1f Hz  %+12.1f Hz\n", MhzText(mhz).c_str(), OneWay(pair, mhz),
                  DxDoppler(pair, mhz));
  }
}

void PrintPassPlan(std::ostream& out, const Station& station, const PassPlan& plan,
                   const std::vector<double>& frequencies_mhz, const std::optional<DxStation>& dx) {
  CMoonEphemeris moon;
  AnalyticMoonModel model(moon);
  if (plan.csv) {
    out << "time_utc,azimuth,elevation,range_rate";
    for (double mhz : frequencies_mhz)
      out << ",doppler_hz_" << Shortest(mhz) << "mhz";
    if (dx) {
      out << ",dx_azimuth,dx_elevation";
      for (double mhz : frequencies_mhz) {
        const std::string f = Shortest(mhz) + "mhz";
        out << ",one_way_doppler_hz_" << f << ",dx_doppler_hz_" << f;
      }
    }
    out << '\n';
  } else {
    out << "Moon from " << StationText(station) << ", " << FormatUtcTime(plan.from) << " to "
        << FormatUtcTime(plan.to) << " UTC, elevation at least " << Shortest(plan.min_elevation)
        << " deg" << (plan.mutual ? " at both stations" : "") << '\n';
    if (dx) {
      out << "DX station " << DxText(*dx)
          << "; Doppler: two-way (echo), one-way, and the DX station's signal heard here\n";
    }
    out << "\n  Time (UTC)              Azimuth  Elevation  Range rate";
    if (dx)
      out << "  DX azimuth  DX elev.";
    for (double mhz : frequencies_mhz) {
      out << Format("  %12s", MhzText(mhz).c_str());
      if (dx)
        out << Format("  %10s  %10s", "one-way", "DX");
    }
    out << "\n                              deg        deg        km/s";
    if (dx)
      out << "         deg       deg";
    for (std::size_t i = 0; i < frequencies_mhz.size(); ++i)
      out << (dx ? "            Hz          Hz          Hz" : "            Hz");
    out << '\n';
  }

  long rows = 0;
  bool in_gap = false;
  for (std::int64_t t = plan.from; t <= plan.to; t += plan.step_seconds) {
    const ObservedPair pair = ObservePairAt(model, station, t, dx);
    if (!HighEnough(plan, pair)) {
      in_gap = true;
      continue;
    }
    const MoonSighting s = Observe(moon, station, t);
    if (plan.csv) {
      out << FormatUtcTime(t, true) << ',' << Shortest(s.azimuth) << ',' << Shortest(s.elevation)
          << ',' << Shortest(s.range_rate);
      for (double mhz : frequencies_mhz) {
        out << ',' << Shortest(TwoWayDopplerHz(s.range_rate, mhz * 1e6));
      }
      if (dx) {
        out << ',' << Shortest(pair.dx->azimuth) << ',' << Shortest(pair.dx->elevation);
        for (double mhz : frequencies_mhz)
          out << ',' << Shortest(OneWay(pair, mhz)) << ',' << Shortest(DxDoppler(pair, mhz));
      }
    } else {
      if (in_gap && rows > 0)
        out << '\n';  // a blank line between passes
      out << Format("  %s  %9.3f  %9.3f  %10.6f", FormatUtcTime(t).c_str(), s.azimuth, s.elevation,
                    s.range_rate);
      if (dx)
        out << Format("  %10.3f  %8.3f", pair.dx->azimuth, pair.dx->elevation);
      for (double mhz : frequencies_mhz) {
        out << Format("  %+12.1f", TwoWayDopplerHz(s.range_rate, mhz * 1e6));
        if (dx)
          out << Format("  %+10.1f  %+10.1f", OneWay(pair, mhz), DxDoppler(pair, mhz));
      }
    }
    out << '\n';
    in_gap = false;
    ++rows;
  }
  if (!plan.csv && rows == 0)
    out << "  (the Moon is never that high in this interval)\n";
}

}  // namespace orvalin::moon_tool
