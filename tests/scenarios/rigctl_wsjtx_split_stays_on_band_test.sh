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

# shellcheck source=program_with_simulator.sh
source "$(dirname "$0")/program_with_simulator.sh"
start_program "$bin" --panel="$dir/panel"
wait_for test -p "$dir/panel" || fail "the simulator has no panel: $(cat "$dir/sim.err")"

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
