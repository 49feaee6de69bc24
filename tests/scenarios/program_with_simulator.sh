# Sourced by the rig-control scenarios that drive the real program: BIN_DIR ($1 of the
# script) holds orvalin and orvalin-k3sim. Skips the test (77) without rigctl. Gives a
# temporary folder $dir that goes, with the simulator, the program and any $client, when
# the script ends; fail MESSAGE; wait_for COMMAND...; state_has TEXT (the simulator's state
# file); and start_program [SIMULATOR OPTION]..., which starts the simulator behind Com1
# and the program (Qt offscreen) with its rig-control port on a free $port, and returns
# once the link is up.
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

start_program() {
  local bin="$1"
  shift
  config="$dir/config/Q7zrv_Orvalin"
  mkdir -p "$config" "$dir/run"
  # A port nobody listens on (a connection to it is refused).
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    (exec 9<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
  done
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\r\n"Com"=dword:00000001\r\n"ComSpeed"=dword:00009600\r\n"RigctlPort"=dword:%08x\r\n' \
    "$port" >"$config/settings.reg"

  "$bin/orvalin-k3sim" --link="$config/Com1" --log="$dir/k3.log" --state-file="$dir/k3.json" \
    "$@" >"$dir/sim.out" 2>"$dir/sim.err" &
  sim_pid=$!
  wait_for test -L "$config/Com1" || fail "the simulator did not come up: $(cat "$dir/sim.err")"

  (cd "$dir/run" && exec env XDG_CONFIG_HOME="$dir/config" QT_QPA_PLATFORM=offscreen \
    "$bin/orvalin" 2>"$dir/orvalin.err") &
  program=$!
  wait_for grep -q "Rig-control port $port: no clients" "$dir/orvalin.err" ||
    fail "the program does not listen on $port"
  # The link is up once the program has the K3's speed.
  wait_for grep -q 'KS;' "$dir/k3.log" || fail "the program never polled the K3"
}
