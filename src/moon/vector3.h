// Plain geocentric vectors shared by the Moon models and the light paths between stations.
#pragma once

namespace orvalin {

struct Vector3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A place and its velocity in a model's equator and equinox of date, km and km/s.
struct Motion {
  Vector3 position;
  Vector3 velocity;
};

}  // namespace orvalin
