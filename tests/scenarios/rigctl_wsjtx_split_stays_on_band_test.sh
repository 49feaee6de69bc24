#!/usr/bin/env bash
# rigctl_wsjtx_split_stays_on_band_test.sh BIN_DIR
# WSJT-X 2.6's rig sequence with split "Rig", replayed by a client nobody here wrote
# (Debian's rigctl as Hamlib's network rig) through the real program's rig-control port,
# the program holding the simulated K3 on 2 m: a band change to 70 cm, split on, the split
# frequency and mode, Tune (PTT on and off), split off. VFO B must be on VFO A's band
# whenever the K3 is in split. Then, with REV held on the K3 (it refuses every command), a
# set is answered "rejected" and nothing changes. Exit 77 (skipped) without rigctl.
set -uo pipefail
bin="$1"

if ! command -v rigctl >/dev/null; then
  echo "SKIP: rigctl not found (Debian package libhamlib-utils)"
  exit 77
fi

dir="$(mktemp -d)"
sim_pid=""
program=""
cleanup() {
  [[ -n "$program" ]] && kill -KILL "$program" 2>/dev/null
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- program's standard error:" >&2
  cat "$dir/orvalin.err" >&2 2>/dev/null
  echo "--- simulator log (end):" >&2
  tail -40 "$dir/k3.log" >&2 2>/dev/null
  exit 1
}
wait_for() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
state_has() {
  grep -qF -- "$1" "$dir/k3.json"
}

config="$dir/config/Q7zrv_Orvalin"
mkdir -p "$config" "$dir/run"
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 20000))
  (exec 9<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
done
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\r\n"Com"=dword:00000001\r\n"ComSpeed"=dword:00009600\r\n"RigctlPort"=dword:%08x\r\n' \
  "$port" >"$config/settings.reg"

"$bin/orvalin-k3sim" --link="$config/Com1" --log="$dir/k3.log" --state-file="$dir/k3.json" \
  --panel="$dir/panel" >"$dir/sim.out" 2>"$dir/sim.err" &
sim_pid=$!
wait_for test -p "$dir/panel" || fail "the simulator did not come up: $(cat "$dir/sim.err")"

(cd "$dir/run" && exec env XDG_CONFIG_HOME="$dir/config" QT_QPA_PLATFORM=offscreen \
  "$bin/orvalin" 2>"$dir/orvalin.err") &
program=$!
wait_for grep -q "Rig-control port $port: no clients" "$dir/orvalin.err" ||
  fail "the program does not listen on $port"
wait_for grep -q 'KS;' "$dir/k3.log" || fail "the program never polled the K3"

rig() {
  timeout 60 rigctl -m 2 -r "127.0.0.1:$port" "$@"
}

# WSJT-X's own order: the band's frequency and mode, split on, the transmit frequency and
# mode, Tune on and off, split off.
got="$(rig F 432065000 M PKTUSB 0 S 1 VFOB I 432066500 X PKTUSB 0 T 1 t T 0 t S 0 VFOA s)" ||
  fail "rigctl failed: $got"
want="1
0
0
VFOA"
[[ "$got" == "$want" ]] || fail "rigctl read back:
$got
want:
$want"
for member in '"vfo_a_hz": 432065000,' '"vfo_b_hz": 432066500,' '"split": false,' \
  '"transmitting": false,' '"data_sub_mode": 0,' '"unknown": 0,'; do
  state_has "$member" || fail "state file lacks $member: $(cat "$dir/k3.json")"
done

# Replays the K3's VFO and split commands in order: while split is on, VFO B is never more
# than 2 MHz from VFO A (no amateur band at 70 cm or above is narrower apart).
sed -e 's/ -> .*//' "$dir/k3.log" | grep -oE 'F[AB][0-9]{11};|FT[01];' |
  awk '
    /^FA/ { a = substr($0, 3, 11) + 0 }
    /^FB/ { b = substr($0, 3, 11) + 0 }
    /^FT1/ { split_on = 1 }
    /^FT0/ { split_on = 0 }
    split_on && (a - b > 2e6 || b - a > 2e6) { print "split with VFO A " a " and VFO B " b; bad = 1 }
    END { exit bad }
  ' || fail "the K3 was in split across bands"

# REV held: the K3 answers "?;" to everything; the set is rejected, not reported done.
echo "rev press" >"$dir/panel"
wait_for state_has '"rev_held": true,' || fail "REV not held"
rig F 432070000 >"$dir/rejected.out" 2>&1
grep -q "rejected" "$dir/rejected.out" || fail "a refused set was not rejected: $(cat "$dir/rejected.out")"
echo "rev release" >"$dir/panel"
wait_for state_has '"rev_held": false,' || fail "REV not let go"
[[ "$(rig f)" == "432065000" ]] || fail "the refused set moved VFO A"

echo "WSJT-X's split stays on VFO A's band"
