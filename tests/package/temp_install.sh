# shellcheck shell=bash
# Sourced by the install checks: installs the build tree given as $1 into a fresh
# temporary prefix, $prefix, removed again on exit.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
