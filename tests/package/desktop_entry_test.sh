#!/usr/bin/env bash
# desktop_entry_test.sh BUILD_DIR
# The installed desktop entry validates, starts the installed program and names the
# installed icon.
# shellcheck source=SCRIPTDIR/temp_install.sh
source "$(dirname "$0")/temp_install.sh"
entry="$prefix/share/applications/orvalin.desktop"

# Hints (suggestions) are fine; errors and warnings are not.
report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $report"
if grep -Eq ': (error|warning):' <<<"$report"; then
  fail "desktop-file-validate: $report"
fi

value() { sed -n "s/^$1=//p" "$entry"; }
[[ "$(value Categories)" == "HamRadio;Utility;" ]] || fail "Categories: $(value Categories)"
[[ "$(value Exec)" == "orvalin" ]] || fail "Exec: $(value Exec)"
icon="$(value Icon)"
[[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no icon named '$icon'"
echo "desktop entry ok"
