#!/usr/bin/env python3
"""Reference topocentric Moon figures from a JPL DE4xx binary file, for the tests.

Written apart from the C++ code on purpose, sharing no method with it beyond the light-time
definition:
  - the Chebyshev series are summed with Clenshaw's recurrence;
  - the range rate is a central difference of the topocentric range over +-0.5 s, not a
    velocity from the series' derivative and the station's rotation;
  - the Earth's orientation is IAU 1976 precession, the largest terms of IAU 1980 nutation
    and the IAU 1982 sidereal time (the C++ code uses IAU 2006/2000A through ERFA). The two
    orientations differ by about 0.1 arcsecond (frame bias, model differences, the left-out
    nutation terms), which moves the station by a few metres against the Moon.

Conventions shared with the C++ code: UT1 = UTC, TDB = TT = UTC + (TAI-UTC) + 32.184 s, no
polar motion, station on the WGS84 ellipsoid, and the echo heard at t reflected at t - tau
with tau the light time from the Moon to the station at t.

Usage: make_moon_reference.py /usr/share/wsjtx/JPLEPH > tests/data/precise_moon_reference.csv
       make_moon_reference.py --pairs /usr/share/wsjtx/JPLEPH > tests/data/precise_dx_reference.csv
       make_moon_reference.py --legs /usr/share/wsjtx/JPLEPH > tests/data/precise_legs_reference.csv

With --pairs: both ends of EME paths at one instant, the DX station at the centre of its
locator on the ellipsoid (0 m), each station's own echo rate (both ends at the reflection) and
the sum of the two half echoes, dx_doppler_hz (not the DX signal: see --legs).

With --legs: the one-way legs of signals between two stations by way of the Moon, over a year
of instants, each leg with its own light time. The signal heard here at t was reflected at
t - R_me/c and sent by the DX station at that instant - R_dx/c; the signal sent here at t is
reflected at t + R_me/c and heard there R_dx/c later. A leg's rate is the rate of change of
the distance between the Moon at the reflection and the station at its own end of the leg,
both moved together (a central difference over +-0.5 s of the light path's length, not a
velocity), and its shift D = -f rdot / c. The columns, in hertz at the given frequency:
  dx_signal_hz       where the DX station's signal sent on f is heard here, from f
  moon_receive_hz    where a signal that was on f at the Moon is heard here
  moon_transmit_hz   where to send so that the signal is on f at the Moon
  full_transmit_hz   where to send so that the DX station hears f
Statistics of the difference from the older half-echo sum go to standard error.
"""

import math
import struct
import sys

C_KM_S = 299792.458
ARCSEC = math.pi / (180.0 * 3600.0)
DEG = math.pi / 180.0

# TAI-UTC from the given (year, month) on; only the years the DE405 file covers.
LEAP = [((1999, 1), 32), ((2006, 1), 33), ((2009, 1), 34), ((2012, 7), 35),
        ((2015, 7), 36), ((2017, 1), 37)]


class DeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        for order in "<>":
            numde = struct.unpack_from(order + "i", self.data, 2840)[0]
            if 100 <= numde <= 999:
                self.order = order
                break
        else:
            raise ValueError("not a DE4xx file")
        o = self.order
        self.start, self.end, self.step = struct.unpack_from(o + "3d", self.data, 2652)
        ipt = struct.unpack_from(o + "36i", self.data, 2696)
        lib = struct.unpack_from(o + "3i", self.data, 2844)
        triples = [ipt[3 * i:3 * i + 3] for i in range(12)] + [lib]
        comps = [3] * 11 + [2, 3]
        self.ncoeff = max(p + n * c * s - 1 for (p, n, s), c in zip(triples, comps) if p)
        self.moon = triples[9]

    def moon_position(self, jd_whole, jd_frac):
        """Geocentric Moon (km, ICRF axes) at a TDB Julian date given in two parts."""
        days = (jd_whole - self.start) + jd_frac
        rec = min(int(days // self.step), int(round((self.end - self.start) / self.step)) - 1)
        ptr, n, nsub = self.moon
        span = self.step / nsub
        local = days - rec * self.step
        sub = min(int(local // span), nsub - 1)
        x = 2.0 * (local - sub * span) / span - 1.0
        base = (2 + rec) * self.ncoeff * 8
        out = []
        for comp in range(3):
            first = base + (ptr - 1 + (sub * 3 + comp) * n) * 8
            coeffs = struct.unpack_from(self.order + "%dd" % n, self.data, first)
            b1 = b2 = 0.0
            for a in reversed(coeffs[1:]):
                b1, b2 = 2.0 * x * b1 - b2 + a, b1
            out.append(x * b1 - b2 + coeffs[0])
        return out


def julian_day(year, month, day):
    """Julian date of 0h of a Gregorian date (Fliegel and Van Flandern)."""
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    jdn = day + (153 * m + 2) // 5 + 365 * y + y // 4 - y // 100 + y // 400 - 32045
    return jdn - 0.5


def tai_minus_utc(year, month):
    value = LEAP[0][1]
    for (y, m), s in LEAP:
        if (year, month) >= (y, m):
            value = s
    return value


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, s], [0, -s, c]]


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, -s], [0, 1, 0], [s, 0, c]]


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, s, 0], [-s, c, 0], [0, 0, 1]]


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]


# IAU 1980 nutation, largest terms: multipliers of D, M, M', F, Omega; then psi (A + B T)
# and eps (C + D T) in 0.0001 arcsecond.
NUTATION = [
    (0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9),
    (-2, 0, 0, 2, 2, -13187, -1.6, 5736, -3.1),
    (0, 0, 0, 2, 2, -2274, -0.2, 977, -0.5),
    (0, 0, 0, 0, 2, 2062, 0.2, -895, 0.5),
    (0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1),
    (0, 0, 1, 0, 0, 712, 0.1, -7, 0),
    (-2, 1, 0, 2, 2, -517, 1.2, 224, -0.6),
    (0, 0, 0, 2, 1, -386, -0.4, 200, 0),
    (0, 0, 1, 2, 2, -301, 0, 129, -0.1),
    (-2, -1, 0, 2, 2, 217, -0.5, -95, 0.3),
    (-2, 0, 1, 0, 0, -158, 0, 0, 0),
    (-2, 0, 0, 2, 1, 129, 0.1, -70, 0),
    (0, 0, -1, 2, 2, 123, 0, -53, 0),
    (2, 0, 0, 0, 0, 63, 0, 0, 0),
    (0, 0, 1, 0, 1, 63, 0.1, -33, 0),
    (2, 0, -1, 2, 2, -59, 0, 26, 0),
    (0, 0, -1, 0, 1, -58, -0.1, 32, 0),
    (0, 0, 1, 2, 1, -51, 0, 27, 0),
]


def true_of_date(jd_tt):
    """GCRS (taken as mean J2000) to true equator and equinox of date; also dpsi, eps."""
    t = (jd_tt - 2451545.0) / 36525.0
    zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t ** 3) * ARCSEC
    z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t ** 3) * ARCSEC
    theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t ** 3) * ARCSEC
    precession = mat_mul(rot_z(-z), mat_mul(rot_y(theta), rot_z(-zeta)))
    d = (297.85036 + 445267.111480 * t - 0.0019142 * t * t + t ** 3 / 189474) * DEG
    m = (357.52772 + 35999.050340 * t - 0.0001603 * t * t - t ** 3 / 300000) * DEG
    mp = (134.96298 + 477198.867398 * t + 0.0086972 * t * t + t ** 3 / 56250) * DEG
    f = (93.27191 + 483202.017538 * t - 0.0036825 * t * t + t ** 3 / 327270) * DEG
    om = (125.04452 - 1934.136261 * t + 0.0020708 * t * t + t ** 3 / 450000) * DEG
    dpsi = deps = 0.0
    for kd, km, kmp, kf, ko, a, b, c, e in NUTATION:
        arg = kd * d + km * m + kmp * mp + kf * f + ko * om
        dpsi += (a + b * t) * math.sin(arg)
        deps += (c + e * t) * math.cos(arg)
    dpsi *= 1e-4 * ARCSEC
    deps *= 1e-4 * ARCSEC
    eps0 = (84381.448 - 46.8150 * t - 0.00059 * t * t + 0.001813 * t ** 3) * ARCSEC
    eps = eps0 + deps
    nutation = mat_mul(rot_x(-eps), mat_mul(rot_z(-dpsi), rot_x(eps0)))
    return mat_mul(nutation, precession), dpsi, eps


def gast(jd0, frac, dpsi, eps):
    """Apparent sidereal time at UT1 jd0 + frac; kept in two parts, since one double near
    2.45e6 days resolves only 40 microseconds, which would spoil the central difference."""
    days = (jd0 - 2451545.0) + frac
    t = days / 36525.0
    gmst = 280.46061837 + 360.98564736629 * days + 0.000387933 * t * t - t ** 3 / 38710000.0
    return (gmst * DEG + dpsi * math.cos(eps)) % (2 * math.pi)


def station_ecef(lon_deg, lat_deg, height_m):
    a, f = 6378.137, 1 / 298.257223563
    e2 = f * (2 - f)
    lat, lon = lat_deg * DEG, lon_deg * DEG
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    h = height_m / 1000.0
    return [(n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
            (n * (1 - e2) + h) * math.sin(lat)]


def topocentric(de, jd0, frac_utc, dt_tt, site, moon_shift_s=0.0, station_shift_s=0.0):
    """Moon minus station in the true frame of the station's instant, km."""
    jd_tt_moon = frac_utc + dt_tt - moon_shift_s / 86400.0
    moon = de.moon_position(jd0, jd_tt_moon)
    frac_station = frac_utc - station_shift_s / 86400.0
    npm, dpsi, eps = true_of_date(jd0 + frac_station + dt_tt)
    g = gast(jd0, frac_station, dpsi, eps)
    m_tod = mat_vec(npm, moon)
    s_tod = mat_vec(rot_z(-g), site)
    return [mi - si for mi, si in zip(m_tod, s_tod)], g, moon


def row(de, label, year, month, day, hours, lon, lat, height):
    jd0 = julian_day(year, month, day)
    frac = hours / 24.0
    dt_tt = (tai_minus_utc(year, month) + 32.184) / 86400.0
    site = station_ecef(lon, lat, height)
    tau = 0.0
    for _ in range(4):
        rel, _, _ = topocentric(de, jd0, frac, dt_tt, site, moon_shift_s=tau)
        tau = math.sqrt(sum(v * v for v in rel)) / C_KM_S
    rel, g, moon = topocentric(de, jd0, frac, dt_tt, site, moon_shift_s=tau)
    topo_range = math.sqrt(sum(v * v for v in rel))
    distance = math.sqrt(sum(v * v for v in
                             de.moon_position(jd0, frac + dt_tt - tau / 86400.0)))

    def range_at(shift):
        r, _, _ = topocentric(de, jd0, frac, dt_tt, site, moon_shift_s=tau + shift,
                              station_shift_s=tau + shift)
        return math.sqrt(sum(v * v for v in r))
    h = 0.5
    range_rate = (range_at(-h) - range_at(h)) / (2 * h)

    ra = math.atan2(rel[1], rel[0])
    dec = math.atan2(rel[2], math.hypot(rel[0], rel[1]))
    ha = g + lon * DEG - ra
    phi = lat * DEG
    east = -math.cos(dec) * math.sin(ha)
    north = math.sin(dec) * math.cos(phi) - math.cos(dec) * math.cos(ha) * math.sin(phi)
    up = math.sin(dec) * math.sin(phi) + math.cos(dec) * math.cos(ha) * math.cos(phi)
    az = math.atan2(east, north) / DEG % 360.0
    el = math.atan2(up, math.hypot(east, north)) / DEG
    return (f"{label},{year},{month},{day},{hours:.9f},{lon:.4f},{lat:.4f},{height:.1f},"
            f"{range_rate:.10f},{topo_range:.5f},{az:.6f},{el:.6f},{distance:.6f}")


STATIONS = [
    ("north_italy", 8.0, 45.4625, 300.0),
    ("california", -122.0, 37.5, 50.0),
    ("sydney", 151.2, -33.9, 100.0),
    ("lapland", 25.0, 65.0, 0.0),
    ("quito", -78.5, 0.0, 2800.0),
    ("hawaii", -155.47, 19.82, 4200.0),
]

INSTANTS = [
    (2000, 1, 1, 0.0), (2001, 6, 21, 12.5), (2003, 3, 15, 6.25), (2005, 11, 2, 18.75),
    (2008, 2, 29, 23.9997222), (2010, 7, 4, 3.1), (2012, 6, 30, 23.5), (2014, 12, 25, 9.0),
    (2016, 8, 8, 14.333), (2019, 1, 20, 5.0), (2021, 5, 26, 11.2), (2023, 9, 29, 20.0),
    (2025, 3, 14, 2.5), (2026, 12, 14, 16.0), (2028, 7, 6, 7.75), (2030, 10, 17, 22.0),
    (2032, 4, 1, 0.5), (2034, 1, 10, 13.0), (2036, 9, 5, 17.4), (2037, 12, 31, 23.99),
    (2038, 6, 15, 8.0), (2039, 3, 3, 19.0), (2039, 11, 11, 11.11), (2040, 1, 5, 12.0),
]


def locator_centre(loc):
    """Centre of a 4- or 6-character Maidenhead locator as (lon, lat), degrees."""
    loc = loc.upper()
    lon = (ord(loc[0]) - 65) * 20 - 180 + int(loc[2]) * 2
    lat = (ord(loc[1]) - 65) * 10 - 90 + int(loc[3])
    if len(loc) == 6:
        return (lon + (ord(loc[4]) - 65 + 0.5) * 2 / 24, lat + (ord(loc[5]) - 65 + 0.5) / 24)
    return (lon + 1, lat + 0.5)


# (instant, this station (label, lon, lat, height), DX locator, MHz)
PAIRS = [
    ((2026, 12, 14, 16.0), STATIONS[0], "FN20", 1296.0),
    ((2026, 12, 14, 16.0), STATIONS[1], "JN45fl", 10368.0),
    ((2019, 1, 20, 5.0), STATIONS[3], "QF56", 432.0),
    ((2030, 10, 17, 22.0), STATIONS[2], "KP20le", 1296.0),
    ((2012, 6, 30, 23.5), STATIONS[5], "JO62", 2304.0),
]


def pairs(de):
    print("# Both ends of EME paths from the DE%d file by "
          "tools/ephemeris/make_moon_reference.py --pairs"
          % struct.unpack_from(de.order + "i", de.data, 2840)[0])
    print("year,month,day,ut_hours,longitude,latitude,height_m,dx_locator,mhz,"
          "range_rate_km_s,dx_range_rate_km_s,dx_azimuth_deg,dx_elevation_deg,dx_doppler_hz")
    for (year, month, day, hours), (_, lon, lat, height), loc, mhz in PAIRS:
        me = row(de, "me", year, month, day, hours, lon, lat, height).split(",")
        dx_lon, dx_lat = locator_centre(loc)
        dx = row(de, "dx", year, month, day, hours, dx_lon, dx_lat, 0.0).split(",")
        rr_me, rr_dx = float(me[8]), float(dx[8])
        doppler = -mhz * 1e6 * (rr_me + rr_dx) / C_KM_S
        print(f"{year},{month},{day},{hours:.9f},{lon:.4f},{lat:.4f},{height:.1f},{loc},{mhz},"
              f"{rr_me:.10f},{rr_dx:.10f},{dx[10]},{dx[11]},{doppler:.4f}")


# One year of instants, 15 hours apart, so that every hour angle comes round.
LEG_PAIRS = [((8.0, 45.46, 300.0), "FN20"), ((-122.4, 37.8, 50.0), "QF56")]
LEG_MHZ = 10368.0
LEG_STEP_HOURS = 15


class Path:
    """Distances between the Moon and one station at instants given as seconds from a UTC
    instant t (positive: later)."""

    def __init__(self, de, jd0, frac, dt_tt, site):
        self.de, self.jd0, self.frac, self.dt_tt, self.site = de, jd0, frac, dt_tt, site

    def distance(self, moon_s, station_s):
        rel, _, _ = topocentric(self.de, self.jd0, self.frac, self.dt_tt, self.site,
                                moon_shift_s=-moon_s, station_shift_s=-station_s)
        return math.sqrt(sum(v * v for v in rel))

    def reflection(self, station_s, sign):
        """The instant the Moon meets a signal the station sends (sign +1) or hears (-1) at
        station_s: station_s + sign * light time."""
        tau = 0.0
        for _ in range(4):
            tau = self.distance(station_s + sign * tau, station_s) / C_KM_S
        return station_s + sign * tau

    def station_end(self, moon_s, sign):
        """The instant the station hears (sign +1) or sent (-1) a signal that is at the Moon
        at moon_s."""
        tau = 0.0
        for _ in range(4):
            tau = self.distance(moon_s, moon_s + sign * tau) / C_KM_S
        return moon_s + sign * tau

    def rate(self, moon_s, station_s):
        h = 0.5
        return (self.distance(moon_s + h, station_s + h) -
                self.distance(moon_s - h, station_s - h)) / (2 * h)


def legs(de):
    print("# One-way legs with light time from the DE%d file by "
          "tools/ephemeris/make_moon_reference.py --legs"
          % struct.unpack_from(de.order + "i", de.data, 2840)[0])
    print("year,month,day,ut_hours,longitude,latitude,height_m,dx_locator,mhz,"
          "elevation_deg,dx_elevation_deg,dx_signal_hz,moon_receive_hz,moon_transmit_hz,"
          "full_transmit_hz")
    f = LEG_MHZ * 1e6

    def shift(rate):
        return -f * rate / C_KM_S

    for (lon, lat, height), loc in LEG_PAIRS:
        dx_lon, dx_lat = locator_centre(loc)
        worst = {"all": [], "mutual": []}
        for k in range(0, 365 * 24 // LEG_STEP_HOURS):
            hours_from_start = k * LEG_STEP_HOURS
            day_of_year, hours = divmod(hours_from_start, 24)
            jd0 = julian_day(2026, 1, 1) + day_of_year
            year, month, day = calendar_date(jd0)
            dt_tt = (tai_minus_utc(year, month) + 32.184) / 86400.0
            me = Path(de, jd0, hours / 24.0, dt_tt, station_ecef(lon, lat, height))
            dx = Path(de, jd0, hours / 24.0, dt_tt, station_ecef(dx_lon, dx_lat, 0.0))
            # Heard here now.
            heard_at_moon = me.reflection(0.0, -1)
            sent_by_dx = dx.station_end(heard_at_moon, -1)
            down_here = shift(me.rate(heard_at_moon, 0.0))
            up_from_dx = shift(dx.rate(heard_at_moon, sent_by_dx))
            # Sent here now.
            sent_at_moon = me.reflection(0.0, +1)
            heard_by_dx = dx.station_end(sent_at_moon, +1)
            up_here = shift(me.rate(sent_at_moon, 0.0))
            down_to_dx = shift(dx.rate(sent_at_moon, heard_by_dx))
            dx_signal = down_here + up_from_dx

            me_row = row(de, "me", year, month, day, hours, lon, lat, height).split(",")
            dx_row = row(de, "dx", year, month, day, hours, dx_lon, dx_lat, 0.0).split(",")
            el, dx_el = float(me_row[11]), float(dx_row[11])
            half_echoes = shift(float(me_row[8])) + shift(float(dx_row[8]))
            worst["all"].append(half_echoes - dx_signal)
            if el >= 0 and dx_el >= 0:
                worst["mutual"].append(half_echoes - dx_signal)
            print(f"{year},{month},{day},{hours:.9f},{lon:.4f},{lat:.4f},{height:.1f},{loc},"
                  f"{LEG_MHZ},{el:.6f},{dx_el:.6f},{dx_signal:.4f},{down_here:.4f},"
                  f"{-up_here:.4f},{-(up_here + down_to_dx):.4f}")
        for part, d in worst.items():
            rms = math.sqrt(sum(x * x for x in d) / len(d))
            print(f"{lon} {lat} - {loc}, {part} ({len(d)}): half echoes less legs "
                  f"max {max(abs(x) for x in d):.2f} Hz, RMS {rms:.2f} Hz", file=sys.stderr)


def calendar_date(jd):
    """Gregorian date of the Julian date jd (a midnight, ending in .5)."""
    j = int(jd + 0.5) + 32044
    b = (4 * j + 3) // 146097
    c = j - 146097 * b // 4
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    return (100 * b + d - 4800 + m // 10, m + 3 - 12 * (m // 10), e - (153 * m + 2) // 5 + 1)


def main():
    if sys.argv[1] == "--legs":
        legs(DeFile(sys.argv[2]))
        return
    if sys.argv[1] == "--pairs":
        pairs(DeFile(sys.argv[2]))
        return
    de = DeFile(sys.argv[1])
    print("# Topocentric Moon from the DE%d file by tools/ephemeris/make_moon_reference.py"
          % struct.unpack_from(de.order + "i", de.data, 2840)[0])
    print("label,year,month,day,ut_hours,longitude,latitude,height_m,"
          "range_rate_km_s,topo_range_km,azimuth_deg,elevation_deg,distance_km")
    for i, (year, month, day, hours) in enumerate(INSTANTS):
        label, lon, lat, height = STATIONS[i % len(STATIONS)]
        print(row(de, label, year, month, day, hours, lon, lat, height))


if __name__ == "__main__":
    main()
