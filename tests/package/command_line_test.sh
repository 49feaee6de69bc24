#!/usr/bin/env bash
# Every program answers --help and --version on standard output with status 0, and a
# usage error with a message on standard error and status 2 (GNU conventions). As with
# getopt, the first of --help and --version wins wherever it stands, an unknown option
# before it is still an error, and a stray argument does not stop either.
set -u
bin="$1"
shift
failed=0
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

# arguments | status | what standard output starts with ("" for nothing)
cases=(
  "--help|0|Usage: "
  "-h|0|Usage: "
  "--version|0|PROGRAM (Orvalin) "
  "--help --version|0|Usage: "
  "-h --version|0|Usage: "
  "--version --help|0|PROGRAM (Orvalin) "
  "--help --no-such-option|0|Usage: "
  "stray --help|0|Usage: "
  "--version stray|0|PROGRAM (Orvalin) "
  "--no-such-option|2|"
  "--no-such-option --help|2|"
)

for program in "$@"; do
  exe="$bin/$program"
  for case in "${cases[@]}"; do
    IFS='|' read -r args want_status want_out <<<"$case"
    want_out="${want_out//PROGRAM/$program}"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    out="$("$exe" $args 2>"$errors")"; status=$?
    err="$(cat "$errors")"
    if [[ $status -ne $want_status ]]; then
      echo "$program $args: status $status, want $want_status"; failed=1
    fi
    if [[ -n "$want_out" && "$out" != "$want_out"* ]]; then
      echo "$program $args: output '${out:0:40}', want '$want_out...'"; failed=1
    fi
    if [[ $want_status -eq 0 && -n "$err" ]]; then
      echo "$program $args: unexpected standard error '${err:0:60}'"; failed=1
    fi
    if [[ $want_status -ne 0 && ( -n "$out" || -z "$err" ) ]]; then
      echo "$program $args: a usage error belongs on standard error alone"; failed=1
    fi
  done
  [[ "$("$exe" --version)" == *"0."* || "$("$exe" --version)" == *"1."* ]] || {
    echo "$program --version prints no version"; failed=1; }
done
exit $failed
