#!/usr/bin/env bash
# rigctl_meets_no_refusal_test.sh ORVALIN_K3SIM
# Debian's rigctl (Hamlib, model 2029 "K3") drives orvalin-k3sim through every command of
# the simulator's scope: its own levels and functions (which send PC, SMH, SM, AG, RG, SQ,
# PA, RA, GT, MG, CP, ML, NB, LK, AP, RO, KY), then each query of a K3's readings as a raw
# command. None may be answered "?;", and each reply must have the Programmer's
# Reference's form. Last, split with VFO B on another band is refused, as a K3 refuses
# it. Exit 77 (skipped) without rigctl.
set -uo pipefail
sim="$1"

if ! command -v rigctl >/dev/null; then
  echo "SKIP: rigctl not found (Debian package libhamlib-utils)"
  exit 77
fi

dir="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- simulator log:" >&2
  cat -v "$dir/k3.log" >&2 2>/dev/null
  exit 1
}

"$sim" --link="$dir/rig" --log="$dir/k3.log" --state-file="$dir/k3.json" \
  >"$dir/sim.out" 2>"$dir/sim.err" &
pid=$!
for _ in $(seq 100); do
  [[ -L "$dir/rig" ]] && break
  sleep 0.1
done
[[ -L "$dir/rig" ]] || fail "the simulator did not come up: $(cat "$dir/sim.err")"

rig() {
  (cd "$dir" && timeout 150 rigctl -m 2029 -r "$dir/rig" -s 38400 "$@" 2>"$dir/rigctl.err")
}

# Hamlib's own commands, with what it reads back.
got="$(rig l RFPOWER L RFPOWER 0.5 l RFPOWER L AF 0.5 l AF L RF 0.5 l RF L SQL 0.1 l SQL \
  l PREAMP l ATT L ATT 10 l ATT L AGC 2 l AGC L MICGAIN 0.5 l MICGAIN L COMP 0.5 l COMP \
  L MONITOR_GAIN 0.3 l MONITOR_GAIN l STRENGTH l RAWSTR \
  U NB 1 u NB U LOCK 1 u LOCK U APF 1 u APF J 100 j b CQ)" ||
  fail "rigctl failed: $got $(cat "$dir/rigctl.err")"
want="0.909091
0.500000
0.500000
0.500000
0.068966
0
0
10
2
0.500000
0.500000
0.300000
-3
6
1
1
1
100"
[[ "$(echo "$got" | tr -d ' ')" == "$want" ]] || fail "rigctl read back:
$got
want:
$want"

# Each reading a K3 gives, asked raw; and the set of 50 W. rigctl waits for a reply to
# each, so sets go last in a burst of their own.
queries=(BN DS FW IS IC SM 'SM$' SMH PC AG RG SQ PA RA NB AN LK SB CW MG RO TB BG SW LN FI DB
  XF AP ML CP SD TE)
raw=()
for q in "${queries[@]}"; do raw+=(w "$q;"); done
# XIT shares the offset with RIT; Hamlib reads it back here, away from its cached IF.
got="$(rig "${raw[@]}" w 'PC050;' w 'RU;' w 'RD;' w 'RC;' w 'TE+00+01+02+03+04+05+06-16;' \
  Z 50 z)" || fail "rigctl failed on the raw queries: $(cat "$dir/rigctl.err")"
[[ "$got" == "50" ]] || fail "rigctl read XIT back as $got"

# reply_is QUERY REGEX: the log shows QUERY answered in the form REGEX (the whole reply).
reply_is() {
  LC_ALL=C grep -aqE -- " $(printf '%s' "$1" | sed 's/\$/\\$/');  -> $2\$" "$dir/k3.log" ||
    LC_ALL=C grep -aqE -- " $(printf '%s' "$1" | sed 's/\$/\\$/'); -> $2\$" "$dir/k3.log" ||
    fail "$1; not answered as $2"
}
reply_is BN 'BN[0-2][0-9];'
reply_is DS 'DS.{8}..;'
reply_is FW 'FW[0-9]{4,6};'
reply_is IS 'IS [0-9]{4};'
reply_is IC 'IC.{5};'
reply_is SM 'SM00(0[0-9]|1[0-9]|2[01]);'
reply_is 'SM$' 'SM\$00[0-2][0-9];'
reply_is SMH 'SMH[01][0-9]{2};'
reply_is PC 'PC[01][0-9]{2}[01]?;'
reply_is AG 'AG[0-2][0-9]{2};'
reply_is RG 'RG[0-2][0-9]{2};'
reply_is SQ 'SQ0[0-2][0-9];'
reply_is PA 'PA[01];'
reply_is RA 'RA0[01];'
reply_is NB 'NB[01];'
reply_is AN 'AN[12];'
reply_is LK 'LK[01];'
reply_is SB 'SB[01];'
reply_is CW 'CW[3-8][0-9];'
reply_is MG 'MG0[0-6][0-9];'
reply_is RO 'RO[+-][0-9]{4};'
reply_is TB 'TB[0-9][0-9]{2}.*;'
reply_is BG 'BG[01][0-9];'
reply_is SW 'SW[0-9]{3};'
reply_is LN 'LN[01];'
reply_is FI 'FI[0-9]{4};'
reply_is DB 'DB.{1,16};'
reply_is XF 'XF[1-5];'
reply_is AP 'AP[01];'
reply_is ML 'ML0[0-6][0-9];'
reply_is CP 'CP0[0-4][0-9];'
reply_is SD 'SD[0-9]{4};'
LC_ALL=C grep -aq ' -> ?;' "$dir/k3.log" && fail "a command was answered ?;"
grep -qF '"power_watts": 50,' "$dir/k3.json" || fail "PC050 did not set 50 W"

# VFO B on 2 m while VFO A is on 70 cm: a K3 does not transmit cross-band.
rig F 432065000 w 'FB00144100000;' w 'FT1;' s >"$dir/split.out" ||
  fail "rigctl failed on split: $(cat "$dir/rigctl.err")"
LC_ALL=C grep -aq ' FT1; -> ?;' "$dir/k3.log" || fail "FT1 with VFO B on 2 m was not refused"
grep -qF '"split": false,' "$dir/k3.json" || fail "the refused split was taken"
[[ "$(head -1 "$dir/split.out")" == "0" ]] || fail "rigctl reads split on: $(cat "$dir/split.out")"

echo "rigctl meets no refusal"
