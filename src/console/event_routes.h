// A dialog's control events and their handlers as a table, one per dialog. The table is
// built with the dialog, so that each handler reaches the part that owns the behaviour
// directly; the dialog must then stay where it was built (no copies, no moves).
#pragma once

#include <functional>
#include <span>

#include "platform/dialog.h"

namespace orvalin {

struct EventRoute {
  int id;
  ControlEvent event;
  std::function<void()> handler;
};

// Runs the handler of the first route for `id` and `event`. An event with no route is
// not one the dialog acts on, and is ignored.
void RouteEvent(std::span<const EventRoute> routes, int id, ControlEvent event);

}  // namespace orvalin
