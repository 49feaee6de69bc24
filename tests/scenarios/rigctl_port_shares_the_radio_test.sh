#!/usr/bin/env bash
# rigctl_port_shares_the_radio_test.sh BIN_DIR
# A client nobody here wrote: Debian's rigctl, as Hamlib's network rig (model 2), opens the
# real program's rig-control port (Qt offscreen) while the program holds the simulated K3,
# and sets and reads back frequency, mode, split, PTT and keyer speed; the simulator's
# state file must agree. A client that keys the transmitter and is killed leaves it
# unkeyed, and so does closing the program. Exit 77 (skipped) without rigctl.
set -uo pipefail
bin="$1"

if ! command -v rigctl >/dev/null; then
  echo "SKIP: rigctl not found (Debian package libhamlib-utils)"
  exit 77
fi

dir="$(mktemp -d)"
sim_pid=""
program=""
client=""
cleanup() {
  [[ -n "$client" ]] && kill -KILL "$client" 2>/dev/null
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

# wait_for COMMAND...: true once COMMAND succeeds, within 10 s.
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
# A port nobody listens on (a connection to it is refused).
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 20000))
  (exec 9<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
done
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\r\n"Com"=dword:00000001\r\n"ComSpeed"=dword:00009600\r\n"RigctlPort"=dword:%08x\r\n' \
  "$port" >"$config/settings.reg"

# The K3 hears a signal of S9+20 dB (SMH060).
"$bin/orvalin-k3sim" --link="$config/Com1" --log="$dir/k3.log" --state-file="$dir/k3.json" \
  --signal=20 >"$dir/sim.out" 2>"$dir/sim.err" &
sim_pid=$!
wait_for test -L "$config/Com1" || fail "the simulator did not come up: $(cat "$dir/sim.err")"

(cd "$dir/run" && exec env XDG_CONFIG_HOME="$dir/config" QT_QPA_PLATFORM=offscreen \
  "$bin/orvalin" 2>"$dir/orvalin.err") &
program=$!
wait_for grep -q "Rig-control port $port: no clients" "$dir/orvalin.err" ||
  fail "the program does not listen on $port"
# The link is up once the program has the K3's speed.
wait_for grep -q 'KS;' "$dir/k3.log" || fail "the program never polled the K3"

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
