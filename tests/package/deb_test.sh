#!/usr/bin/env bash
# deb_test.sh BUILD_DIR VERSION
# The .deb built from the tree: its control fields, stripped programs, no maintainer
# script (the clock capability is the operator's to grant), and a program from it runs.
set -euo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, got: ${debs[*]}"
deb="${debs[0]}"

field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == orvalin ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$version-1" ]] || fail "Version: $(field Version)"
# Computed from the programs' shared libraries, so libc is always among them.
grep -q 'libc6 (>=' <<<"$(field Depends)" || fail "Depends: $(field Depends)"

dpkg-deb --control "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [[ ! -e "$work/control/$script" ]] || fail "the package has a $script"
done

dpkg-deb --extract "$deb" "$work/root"
for program in "$work"/root/usr/bin/*; do
  file -b "$program" | grep -q ', stripped' || fail "$(basename "$program") is not stripped"
done
out="$("$work/root/usr/bin/orvalin-moon" --version)" || fail "orvalin-moon --version failed"
grep -q "$version" <<<"$out" || fail "orvalin-moon --version says: $out"
echo "deb ok: $(basename "$deb")"
