#include "console/event_routes.h"

namespace orvalin {

void RouteEvent(std::span<const EventRoute> routes, int id, ControlEvent event) {
  for (const EventRoute& route : routes) {
    if (route.id == id && route.event == event) {
      route.handler();
      return;
    }
  }
}

}  // namespace orvalin
