#!/usr/bin/env bash
# rigctl_port_shares_the_radio_test.sh BIN_DIR
# A client nobody here wrote: Debian's rigctl, as Hamlib's network rig (model 2), opens the
# real program's rig-control port (Qt offscreen) while the program holds the simulated K3,
# and sets and reads back frequency, mode, split, PTT and keyer speed; the simulator's
# state file must agree. A client that keys the transmitter and is killed leaves it
# unkeyed, and so does closing the program. Exit 77 (skipped) without rigctl.
set -uo pipefail
bin="$1"

# shellcheck source=program_with_simulator.sh
source "$(dirname "$0")/program_with_simulator.sh"
# The K3 hears a signal of S9+20 dB (SMH060).
start_program "$bin" --signal=20

rig() {
  timeout 60 rigctl -m 2 -r "127.0.0.1:$port" "$@"
}

got="$(rig F 1296052459 f V VFOB F 1296050000 f V VFOA \
  M USB 2400 m S 1 VFOB s I 1296049000 X CW 500 x \
  T 1 t T 0 t L KEYSPD 25 l KEYSPD l STRENGTH)" || fail "rigctl failed: $got"
want="1296052459
1296050000
USB
2400
1
VFOB
CW
500
1
0
25
17"
[[ "$got" == "$want" ]] || fail "rigctl read back:
$got
want:
$want"
for member in '"vfo_a_hz": 1296052459,' '"vfo_b_hz": 1296049000,' '"mode_a": 2,' \
  '"mode_b": 3,' '"split": true,' '"transmitting": false,' '"cw_speed": 25,' \
  '"bandwidth_a": 240,' '"bandwidth_b": 50,'; do
  state_has "$member" || fail "state file lacks $member: $(cat "$dir/k3.json")"
done
grep -q ' TX;$' "$dir/k3.log" || fail "PTT never reached the radio"
# STRENGTH: 17 dB is what rigctl -m 2029 itself makes of the SMH060 of S9+20.
grep -q "Rig-control port $port: 1 client" "$dir/orvalin.err" || fail "no client counted"

# Hostile clients: a line over 1 KiB, binary junk, a hundred connections in a second, and
# a client that asks for much and never reads. Each goes alone; rigctl keeps being answered.
exec 5<>"/dev/tcp/127.0.0.1/$port"
printf '%02000d\n' 0 >&5
exec 5>&-
exec 5<>"/dev/tcp/127.0.0.1/$port"
printf '\x01\xff\x1b[2J\x7f\n' >&5
exec 5>&-
for _ in $(seq 100); do
  exec 5<>"/dev/tcp/127.0.0.1/$port" && exec 5>&-
  sleep 0.01
done
exec 6<>"/dev/tcp/127.0.0.1/$port"
for _ in $(seq 200); do printf '\\dump_state\n'; done >&6 &
writer=$!
[[ "$(rig f)" == "1296052459" ]] || fail "rigctl not answered beside hostile clients"
kill "$writer" 2>/dev/null
exec 6>&-
kill -0 "$program" 2>/dev/null || fail "the program ended"

# A client keys the transmitter and is killed: the program unkeys.
mkfifo "$dir/commands"
rigctl -m 2 -r "127.0.0.1:$port" - <"$dir/commands" >"$dir/client.out" 2>&1 &
client=$!
exec 3>"$dir/commands"
echo "T 1" >&3
wait_for state_has '"transmitting": true,' || fail "the client did not key the transmitter"
kill -KILL "$client"
wait "$client" 2>/dev/null
client=""
exec 3>&-
wait_for state_has '"transmitting": false,' || fail "the transmitter stayed keyed after the client died"
grep -q "transmitter unkeyed: its client disconnected" "$dir/orvalin.err" ||
  fail "the unkeying was not said"

# A client keys, and the program closes: it unkeys on its way out.
rigctl -m 2 -r "127.0.0.1:$port" - <"$dir/commands" >"$dir/client.out" 2>&1 &
client=$!
exec 3>"$dir/commands"
echo "T 1" >&3
wait_for state_has '"transmitting": true,' || fail "the second client did not key"
kill -TERM "$program"
wait "$program"
program=""
exec 3>&-
wait_for state_has '"transmitting": false,' || fail "the transmitter stayed keyed after the program closed"
kill -KILL "$client" 2>/dev/null
client=""

echo "rigctl shares the radio through the program"
