#!/usr/bin/env bash
# rigctl_drives_the_simulator_test.sh ORVALIN_K3SIM
# A client nobody here wrote: Debian's rigctl (Hamlib, model 2029 "K3") opens
# orvalin-k3sim on its pseudo-terminal and sets and reads back VFO A and B, mode, split,
# PTT and keyer speed; the simulator's log and state file must agree, with no command
# answered "?;". Then the front panel (--panel FIFO) turns VFO A and rigctl sees it, and
# with the timing model a band change still reads back. Exit 77 (skipped) without rigctl.
set -uo pipefail
sim="$1"

if ! command -v rigctl >/dev/null; then
  echo "SKIP: rigctl not found (Debian package libhamlib-utils)"
  exit 77
fi

dir="$(mktemp -d)"
pid=""
stop_sim() {
  if [[ -n "$pid" ]]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=""
}
trap 'stop_sim; rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- simulator log:" >&2
  cat "$dir/k3.log" >&2 2>/dev/null
  exit 1
}

# start_sim [OPTION]...: runs the simulator with its link, log, state file and panel.
start_sim() {
  "$sim" --link="$dir/rig" --log="$dir/k3.log" --state-file="$dir/k3.json" \
    --panel="$dir/panel" "$@" >"$dir/sim.out" 2>"$dir/sim.err" &
  pid=$!
  for _ in $(seq 100); do
    [[ -p "$dir/panel" && -L "$dir/rig" ]] && return 0
    sleep 0.1
  done
  fail "the simulator did not come up: $(cat "$dir/sim.err")"
}

rig() {
  (cd "$dir" && timeout 60 rigctl -m 2029 -r "$dir/rig" -s 38400 "$@")
}

# state_has TEXT: the state file holds TEXT (a JSON member as written, comma included).
state_has() {
  grep -qF -- "$1" "$dir/k3.json"
}

start_sim
got="$(rig F 1296052459 f \
  V VFOB F 1296050000 f V VFOA \
  M USB 2400 m \
  S 1 VFOB s I 1296049000 i X CW 500 x \
  T 1 t T 0 t \
  L KEYSPD 25 l KEYSPD)" || fail "rigctl failed: $got"
want="1296052459
1296050000
USB
2400
1
VFOB
1296049000
CW
500
1
0
25"
[[ "$got" == "$want" ]] || fail "rigctl read back:
$got
want:
$want"

for member in '"vfo_a_hz": 1296052459,' '"vfo_b_hz": 1296049000,' '"mode_a": 2,' \
  '"mode_b": 3,' '"split": true,' '"transmitting": false,' '"cw_speed": 25,' \
  '"bandwidth_a": 240,' '"bandwidth_b": 50,' '"unknown": 0,'; do
  state_has "$member" || fail "state file lacks $member: $(cat "$dir/k3.json")"
done
# PTT went to the radio, keyed and unkeyed in that order.
[[ "$(grep -oE ' (TX|RX);$' "$dir/k3.log" | tr -d ' \n')" == "TX;RX;" ]] ||
  fail "the log does not show TX; then RX;"
grep -q ' -> ?;' "$dir/k3.log" && fail "a command was answered ?;"

# The operator turns VFO A; a bad panel line is named and skipped.
echo "vfo-a +25" >"$dir/panel"
echo "band up" >"$dir/panel"
for _ in $(seq 100); do
  state_has '"vfo_a_hz": 1296052484,' && break
  sleep 0.1
done
[[ "$(rig f)" == "1296052484" ]] || fail "rigctl did not see the VFO A knob"
grep -q "panel: unknown control 'band'" "$dir/sim.err" || fail "bad panel line not named"
grep -q 'panel: vfo-a +25' "$dir/k3.log" || fail "panel action not logged"

stop_sim
[[ -e "$dir/rig" || -e "$dir/panel" ]] && fail "link or panel FIFO left behind"

# A real K3's pace: a band change holds the next commands for half a second; rigctl
# still reads back what it set.
start_sim --timing
[[ "$(rig F 7012345 f)" == "7012345" ]] || fail "band change under the timing model"
grep -q '(waited ' "$dir/k3.log" || fail "no command waited behind the band change"

echo "rigctl drives the simulator"
