// The Moon seen from the station for one UTC instant: a low-precision analytic lunar
// theory (Schlyter's elements and periodic terms, a separate distance series), and the
// range rate from two positions 100 s apart and a station turning with the Earth.
//
// Angles in degrees at the interface (longitude east positive, geodetic latitude north
// positive), distances in km, range rate in km/s. Good from March 1900 to February 2100.
// Nothing is validated and nothing fails; the day count is 32-bit, so the year must stay
// well inside +-5,000,000. No allocation, no global state: one object per thread.
#pragma once

#include "moon/moon_sighting.h"
#include "moon/vector3.h"

namespace orvalin {

class CMoonEphemeris {
 public:
  CMoonEphemeris();

  // The topocentric right ascension is not reduced to 0..360. At latitude exactly 0 the
  // topocentric declination takes its limit toward the equator, so it and the azimuth and
  // elevation stay finite.
  MoonSighting Compute(int year, int month, int day, double ut_hours, double longitude,
                       double latitude);

  // For light paths: the Moon's geocentric place in the equator of date and its velocity (a
  // central difference over 100 s); a station at the fixed height turning with the Earth.
  // MoonMotion overwrites the fields of the latest MoonPosition.
  Motion MoonMotion(int year, int month, int day, double ut_hours);
  Motion StationMotion(int year, int month, int day, double ut_hours, double longitude,
                       double latitude);

  // One geocentric and topocentric position: sets MoonRa, MoonDec, MoonDistance, Lst,
  // HourAngle, TopoRa, TopoDec and writes azimuth and elevation (deg).
  void MoonPosition(int year, int month, int day, double ut_hours, double longitude,
                    double latitude, double& azimuth, double& elevation);

  // Rotates a point into the system whose pole is (pole_lon, pole_lat) and whose
  // longitude zero passes through (origin_lon, origin_lat); all radians, given in the
  // old system. new_lon is 0..2pi.
  void ConvertSpherical(double origin_lon, double origin_lat, double pole_lon, double pole_lat,
                        double lon, double lat, double& new_lon, double& new_lat);

  // Days since 0h UTC on 31 December 1999 (Schlyter's count), every fourth year a leap year.
  static double DayNumber(int year, int month, int day, double ut_hours);

  // Intermediates of the latest ConvertSpherical.
  struct SphericalWork {
    double SinOriginLat, CosOriginLat, SinPoleLat, CosPoleLat, SinLat, CosLat;
    double SinNewLat, CosNewLat;  // sB, cB
    double Q1, Q2, Q3, Q4;
    double SinNewLon, CosNewLon;  // Y, X
    double HalfTan;               // T
  };

  // Written by the Doppler tick.
  double Elevation = 0.0;  // deg
  double Azimuth = 0.0;    // deg
  double Doppler = 0.0;    // Hz
  double Distance = 0.0;   // km

  double ObserverGeocLat = 0.0;  // rad
  double ObserverRadius = 0.0;   // km
  SphericalWork Work{};

  double DegPerRad;
  double TwoPi;

  // Latest MoonPosition.
  double MoonRa = 0.0, MoonDec = 0.0;  // deg
  double MoonDistance = 0.0;           // km
  double Lst = 0.0;                    // h
  double HourAngle = 0.0;              // deg
  double TopoRa = 0.0, TopoDec = 0.0;  // deg

  // Latest Compute.
  double AzimuthPrev = 0.0, ElevationPrev = 0.0;  // 100 s before the instant, deg
  double AzimuthNow = 0.0, ElevationNow = 0.0;    // deg
  double TopoRange = 0.0;                         // km
};

}  // namespace orvalin
