#!/usr/bin/env bash
# aids_only_in_the_probe_test.sh BIN_DIR
# The start-up aids belong to orvalin-probe alone. Asked on its command line, it saves a
# screenshot, prints the start-up figures and closes. orvalin, given the environment
# variables the aids were once read from, does neither and runs on until told to stop.
set -u
bin="$1"
work="$(mktemp -d)"
program=""
cleanup() {
  [[ -n "$program" ]] && kill -KILL "$program" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# No settings and no port: the window opens without a link. Each program leaves its trace
# file in the folder it runs in.
mkdir -p "$work/config" "$work/probe" "$work/orvalin"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen

(cd "$work/probe" && timeout 50 "$bin/orvalin-probe" --startup-stats \
  --screenshot "$work/probe.png" --screenshot-delay 0 2>"$work/probe.err")
status=$?
[[ $status -eq 0 ]] || fail "orvalin-probe: status $status: $(cat "$work/probe.err")"
file -b "$work/probe.png" | grep -q "PNG image data" || fail "orvalin-probe saved no PNG"
grep -q "^startup: window shown " "$work/probe.err" ||
  fail "orvalin-probe printed no start-up figures: $(cat "$work/probe.err")"

(cd "$work/orvalin" && exec env ORVALIN_STARTUP_STATS=1 ORVALIN_SCREENSHOT="$work/orvalin.png" \
  ORVALIN_SCREENSHOT_DELAY_MS=0 "$bin/orvalin" 2>"$work/orvalin.err") &
program=$!
# Ten times what the probe takes to its screenshot on an idle machine.
sleep 3
kill -0 "$program" 2>/dev/null || fail "orvalin ended by itself: $(cat "$work/orvalin.err")"
kill -TERM "$program"
wait "$program"
program=""
[[ ! -e "$work/orvalin.png" ]] || fail "orvalin saved a screenshot"
if grep -q "^startup:" "$work/orvalin.err"; then
  fail "orvalin printed start-up figures"
fi
echo "start-up aids only in orvalin-probe"
