#!/bin/sh
# wine_session.sh start|stop <wine> <wineserver>
# start: makes the build's Wine prefix the first time (wineboot -i, without a display) and
# keeps one wineserver running for the tests, so that each test does not pay for starting
# one; stop: ends it. A session left behind by an interrupted run ends by itself a minute
# after its last program.
set -eu
action="$1" wine="$2" wineserver="$3"
: "${WINEPREFIX:?}"
case "$action" in
  start)
    unset DISPLAY WAYLAND_DISPLAY
    mkdir -p "$WINEPREFIX"
    # The server first, so that wineboot and every test use this one; it must not hold
    # CTest's output pipes open.
    # (A server still running from an earlier run, in its last minute, serves as well.)
    "$wineserver" -p60 </dev/null >/dev/null 2>&1 || true
    # wineboot makes the prefix the first time (-i), and starts Wine's own background
    # programs (services, devices) here, with no output of theirs: started by the first
    # test instead, they would hold its output open, and CTest would wait for them.
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot -i </dev/null >/dev/null 2>&1
    else
      "$wine" wineboot </dev/null >/dev/null 2>&1
    fi
    ;;
  stop)
    "$wineserver" -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop <wine> <wineserver>" >&2
    exit 2
    ;;
esac
