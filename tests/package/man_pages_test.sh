#!/usr/bin/env bash
# man_pages_test.sh BUILD_DIR
# Every installed man page renders without a warning and has a NAME line that whatis
# can read.
# shellcheck source=SCRIPTDIR/temp_install.sh
source "$(dirname "$0")/temp_install.sh"
export LC_ALL=C.UTF-8 MANWIDTH=80

pages=("$prefix"/share/man/man1/*.1.gz)
[[ -f "${pages[0]}" ]] || fail "no man pages installed"
for page in "${pages[@]}"; do
  name="$(basename "$page" .1.gz)"
  warnings="$(man --warnings -l "$page" 2>&1 >/dev/null)"
  [[ -z "$warnings" ]] || fail "$name(1): $warnings"
  whatis="$(lexgrog "$page")" || fail "$name(1): no NAME line: $whatis"
  grep -q "\"$name - " <<<"$whatis" || fail "$name(1): NAME names another program: $whatis"
done
echo "man pages ok: ${#pages[@]}"
