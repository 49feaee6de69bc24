#!/usr/bin/env python3
"""Second, independent evaluation of the Moon ephemeris, step by step in the same order
of operations as the C++ code, for the agreement test.

    tools/moon/moon_reference.py > tests/data/moon_reference.csv
    tools/moon/moon_reference.py --mutual     # the pass chart test's mutual windows

Writes the same columns as `orvalin-moon --compute-csv`; each real is Python's repr,
which reads back as the same double. Standard library only.
"""

import math
import random
import sys

DEG_PER_RAD = 57.2957795130823
TWO_PI = 6.283185307179586

EARTH_E2 = 0.00669438499958795
POLAR_FACTOR_M = 6335442.275258727
EQUATOR_M = 6378140.0
STATION_HEIGHT_M = 600.0
EARTH_RADIUS_KM = 6378.14
SIDEREAL_DAY_S = 86164.0905609763
VELOCITY_STEP_H = 0.027777777777777776
GAL_CENTRE = (4.635594495, -0.504691042)
GAL_POLE = (3.355395488, 0.478220215)


def c_div(a, b):
    """Integer division truncating toward zero, as in 32-bit C arithmetic."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def day_number(y, m, d, h):
    n = 367 * y - c_div(7 * (y + c_div(m + 9, 12)), 4) + c_div(275 * m, 9) + d - 730530
    assert -2**31 <= n < 2**31
    return n + h / 24


def sind(x):
    return math.sin(x / DEG_PER_RAD)


def cosd(x):
    return math.cos(x / DEG_PER_RAD)


def convert_spherical(lon0, lat0, lonp, latp, lon, lat):
    sin_b0 = math.sin(lat0)
    cos_b0 = math.cos(lat0)
    sin_bp = math.sin(latp)
    cos_bp = math.cos(latp)
    sin_b = math.sin(lat)
    cos_b = math.cos(lat)
    s_b = math.cos(lonp - lon) * cos_b * cos_bp + sin_b * sin_bp
    c_b = math.sqrt(1 - s_b * s_b)
    new_lat = math.atan(s_b / c_b)
    q1 = math.sin(lonp - lon) * cos_b / c_b
    q2 = sin_b0 / cos_bp
    q3 = (sin_b - sin_bp * s_b) / (c_b * cos_bp)
    q4 = math.sin(lonp - lon0) * cos_b0
    y = q2 * q1 - q4 * q3
    x = q2 * q3 + q4 * q1
    t = 0.0
    if x <= 0:
        t = (1 - x) / y if y != 0 else math.copysign(math.inf, y)
    if x > 0:
        t = y / (x + 1)
    new_lon = 2 * math.atan(t)
    if new_lon < 0:
        new_lon += 6.283185307179586
    return new_lon, new_lat


class Position:
    pass


def moon_position(year, month, day, h, lon, lat):
    p = Position()
    d = day_number(year, month, day, h)
    ecl = 23.4393 - 3.563e-7 * d
    node = 125.1228 - 0.0529538083 * d
    incl = 5.1454
    peri = math.fmod(0.1643573223 * d + 318.0634 + 360000, 360)
    a = 60.2666
    e = 0.0549
    mm = math.fmod(13.0649929509 * d + 115.3654 + 360000, 360)

    k = e * DEG_PER_RAD
    ecc = mm + k * sind(mm) * (1 + e * cosd(mm))
    for _ in range(2):
        ecc = ecc - (ecc - k * sind(ecc) - mm) / (1 - e * cosd(ecc))

    xv = a * (cosd(ecc) - e)
    yv = a * math.sqrt(0.99698599) * sind(ecc)
    v = math.fmod(math.atan2(yv, xv) * DEG_PER_RAD + 720, 360)
    r = math.sqrt(xv * xv + yv * yv)

    u = v + peri
    xh = r * (cosd(node) * cosd(u) - sind(node) * sind(u) * cosd(incl))
    yh = r * (sind(node) * cosd(u) + cosd(node) * sind(u) * cosd(incl))
    zh = r * sind(u) * sind(incl)
    lon0 = math.fmod(math.atan2(yh, xh) * DEG_PER_RAD + 720, 360)
    lat0 = math.atan2(zh, math.sqrt(xh * xh + yh * yh)) * DEG_PER_RAD

    ms = math.fmod(0.9856002585 * d + 356.047 + 3600000, 360)
    ls = math.fmod(4.70935e-5 * d + 282.9404 + ms + 720, 360)
    lm = math.fmod(mm + peri + node + 720, 360)
    dd = math.fmod(lm - ls + 360, 360)
    f = math.fmod(lm - node + 360, 360)

    lon_terms = [
        (-1.274, mm - 2 * dd), (0.658, 2 * dd), (-0.186, ms), (-0.059, 2 * mm - 2 * dd),
        (-0.057, mm - 2 * dd + ms), (0.053, mm + 2 * dd), (0.046, 2 * dd - ms),
        (0.041, mm - ms), (-0.035, dd), (-0.031, mm + ms), (-0.015, 2 * f - 2 * dd),
        (0.011, mm - 4 * dd),
    ]
    lat_terms = [
        (-0.173, f - 2 * dd), (-0.055, mm - f - 2 * dd), (-0.046, mm + f - 2 * dd),
        (0.033, f + 2 * dd), (0.017, 2 * mm + f),
    ]
    dist_terms = [
        (-3.27746, mm), (-0.57994, mm - 2 * dd), (-0.46357, 2 * dd), (-0.08904, 2 * mm),
        (0.03865, 2 * mm - 2 * dd), (-0.03237, 2 * dd - ms), (-0.02688, mm + 2 * dd),
        (-0.02358, mm - 2 * dd + ms), (-0.0203, mm - ms), (0.01719, dd), (0.01671, mm + ms),
    ]
    lonm = lon0
    for c, arg in lon_terms:
        lonm = lonm + c * sind(arg)
    latm = lat0
    for c, arg in lat_terms:
        latm = latm + c * sind(arg)
    dist = 60.36298
    for c, arg in dist_terms:
        dist = dist + c * cosd(arg)

    xg = dist * cosd(lonm) * cosd(latm)
    yg = dist * sind(lonm) * cosd(latm)
    zg = dist * sind(latm)
    ye = yg * cosd(ecl) - zg * sind(ecl)
    ze = yg * sind(ecl) + zg * cosd(ecl)
    p.ra = math.fmod(math.atan2(ye, xg) * DEG_PER_RAD + 360, 360)
    p.dec = math.atan2(ze, math.sqrt(xg * xg + ye * ye)) * DEG_PER_RAD
    p.distance = dist * 6378.14

    par = math.asin(1 / dist) * DEG_PER_RAD
    gclat = lat - 0.1924 * sind(2 * lat)
    rho = 0.99833 + 0.00167 * cosd(2 * lat)
    p.lst = math.fmod((ls + 180) / 15 + h + lon / 15 + 48, 24)

    ha0 = 15 * p.lst - p.ra
    g = math.atan(math.tan(gclat / DEG_PER_RAD) / cosd(ha0)) * DEG_PER_RAD
    p.topo_ra = p.ra - par * rho * cosd(gclat) * sind(ha0) / cosd(p.dec)
    if sind(g) != 0:
        p.topo_dec = p.dec - par * rho * sind(gclat) * sind(g - p.dec) / sind(g)
    else:
        # At the equator sin(gclat) / sin(g) tends to cos(ha0).
        p.topo_dec = p.dec - par * rho * cosd(ha0) * sind(g - p.dec)

    ha = 15 * p.lst - p.topo_ra
    if ha > 180:
        ha -= 360
    if ha < -180:
        ha += 360
    p.hour_angle = ha

    lat_r = lat / DEG_PER_RAD
    az, el = convert_spherical(TWO_PI / 2, TWO_PI / 4 - lat_r, 0, lat_r,
                               ha * TWO_PI / 360, p.topo_dec / DEG_PER_RAD)
    p.azimuth = az * DEG_PER_RAD
    p.elevation = el * DEG_PER_RAD
    return p


def compute(year, month, day, h, lon, lat):
    s = sind(lat)
    k = 1 / math.sqrt(1 - EARTH_E2 * s * s)
    z = (POLAR_FACTOR_M * k + STATION_HEIGHT_M) * s
    x = (EQUATOR_M * k + STATION_HEIGHT_M) * cosd(lat)
    geoc_lat = math.atan2(z, x)
    radius = math.sqrt(x * x + z * z) * 0.001

    def cartesian(pos):
        return (pos.distance * cosd(pos.dec) * cosd(pos.ra),
                pos.distance * cosd(pos.dec) * sind(pos.ra),
                pos.distance * sind(pos.dec))

    p1 = cartesian(moon_position(year, month, day, h - VELOCITY_STEP_H, lon, lat))
    now = moon_position(year, month, day, h, lon, lat)
    p2 = cartesian(now)

    theta = TWO_PI * now.lst / 24
    st = (radius * math.cos(geoc_lat) * math.cos(theta),
          radius * math.cos(geoc_lat) * math.sin(theta),
          radius * math.sin(geoc_lat))
    omega = TWO_PI / SIDEREAL_DAY_S
    vel = ((p2[0] - p1[0]) / 100 + omega * st[1],
           (p2[1] - p1[1]) / 100 - omega * st[0],
           (p2[2] - p1[2]) / 100)
    rel = (p2[0] - st[0], p2[1] - st[1], p2[2] - st[2])
    topo_range = math.sqrt(rel[0] * rel[0] + rel[1] * rel[1] + rel[2] * rel[2])
    range_rate = (vel[0] * rel[0] + vel[1] * rel[1] + vel[2] * rel[2]) / topo_range

    gal_lon, gal_lat = convert_spherical(GAL_CENTRE[0], GAL_CENTRE[1], GAL_POLE[0], GAL_POLE[1],
                                         now.ra / DEG_PER_RAD, now.dec / DEG_PER_RAD)
    return [now.topo_ra, now.topo_dec, now.lst, now.hour_angle, now.azimuth, now.elevation,
            gal_lon * DEG_PER_RAD, gal_lat * DEG_PER_RAD, range_rate, now.distance, topo_range]


def cases():
    """Fixed rows first (worked example, midnight, equator, date-line, poles of the
    latitude range), then a seeded spread over 1900-2100."""
    fixed = [
        (2026, 12, 14, 16.0, 8.0, 45.4625),
        (2026, 12, 15, 0.0, 8.0, 45.4625),
        (2026, 12, 15, 0.01, -71.5, -33.25),
        (2026, 12, 14, 23 + (59 + 59 / 60) / 60, -122.25, 37.5),
        (2000, 1, 1, 0.0, 0.0, 0.0),
        (2026, 3, 20, 6.5, 36.8, 0.0),
        (2026, 3, 20, 6.5, 36.8, 1e-7),
        (2026, 3, 20, 6.5, 36.8, -1e-7),
        (1990, 4, 19, 0.0, 15.0, 60.0),
        (2099, 12, 31, 23.5, 180.0, 89.5),
        (1900, 3, 1, 12.0, -180.0, -89.5),
    ]
    rng = random.Random(20261214)
    spread = []
    for _ in range(200):
        spread.append((rng.randint(1901, 2099), rng.randint(1, 12), rng.randint(1, 28),
                       round(rng.uniform(0, 24), 6), round(rng.uniform(-180, 180), 4),
                       round(rng.uniform(-89, 89), 4)))
    return fixed + spread


def mutual_windows(year, month, day, me, dx):
    """Minutes of the UTC day, each minute's start, at which both stations (lat, lon) see the
    Moon at or above the horizon, as (first, last + 1) runs: the pass chart's windows."""
    runs, start = [], None
    for minute in range(24 * 60 + 1):
        h = minute / 60
        up = (compute(year, month, day, h, me[1], me[0])[5] >= 0 and
              compute(year, month, day, h, dx[1], dx[0])[5] >= 0) if minute < 24 * 60 else False
        if up and start is None:
            start = minute
        if not up and start is not None:
            runs.append((start, minute))
            start = None
    return runs


def main():
    if sys.argv[1:2] == ["--mutual"]:
        # The pass chart test's days: Turin and the centre of FN20, Turin and Sydney.
        for day, dx in ((14, (40.5, -75.0)), (20, (40.5, -75.0)), (14, (-33.9, 151.2))):
            for first, end in mutual_windows(2026, 12, day, (45.4625, 8.0), dx):
                print(f"2026-12-{day} {dx}: {first // 60:02d}:{first % 60:02d} to "
                      f"{end // 60:02d}:{end % 60:02d}")
        return
    out = sys.stdout
    out.write("year,month,day,ut_hours,lon,lat,topo_ra,topo_dec,lst,hour_angle,azimuth,"
              "elevation,gal_lon,gal_lat,range_rate,moon_distance,topo_range\n")
    for year, month, day, h, lon, lat in cases():
        values = [float(h), float(lon), float(lat)] + compute(year, month, day, h, lon, lat)
        out.write(f"{year},{month},{day}," + ",".join(repr(v) for v in values) + "\n")


if __name__ == "__main__":
    main()
