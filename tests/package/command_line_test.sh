#!/usr/bin/env bash
# Every program answers --help and --version on standard output with status 0, and a
# usage error with a message on standard error and status 2 (GNU conventions).
set -u
bin="$1"
shift
failed=0
for program in "$@"; do
  exe="$bin/$program"
  for opt in --help -h --version; do
    out="$("$exe" "$opt" 2>/dev/null)"; status=$?
    if [[ $status -ne 0 || -z "$out" ]]; then
      echo "$program $opt: status $status, output '${out:0:40}'"; failed=1
    fi
  done
  [[ "$("$exe" --version)" == *"0."* || "$("$exe" --version)" == *"1."* ]] || {
    echo "$program --version prints no version"; failed=1; }
  err="$("$exe" --no-such-option 2>&1 >/dev/null)"; status=$?
  if [[ $status -ne 2 || -z "$err" ]]; then
    echo "$program --no-such-option: status $status, stderr '${err:0:40}'"; failed=1
  fi
done
exit $failed
