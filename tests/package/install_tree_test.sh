#!/usr/bin/env bash
# install_tree_test.sh BUILD_DIR PROGRAM...
# The installed tree holds each program, its man page, the desktop entry, the icon in
# every size and Debian's two doc files, with plain permissions and no RPATH.
# shellcheck source=SCRIPTDIR/temp_install.sh
source "$(dirname "$0")/temp_install.sh"
shift

expect_file() {  # path mode
  [[ -f "$prefix/$1" ]] || fail "missing $1"
  local mode
  mode="$(stat -c %a "$prefix/$1")"
  [[ "$mode" == "$2" ]] || fail "$1 has mode $mode, expected $2"
}

for program in "$@"; do
  expect_file "bin/$program" 755
  if readelf -d "$prefix/bin/$program" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    fail "bin/$program carries an RPATH"
  fi
done
for program in orvalin orvalin-moon orvalin-sntp orvalin-k3sim; do
  expect_file "share/man/man1/$program.1.gz" 644
  gzip -t "$prefix/share/man/man1/$program.1.gz" || fail "$program.1.gz is not gzip"
done
# Nothing reaches bin/ without a man page.
for installed in "$prefix"/bin/*; do
  name="$(basename "$installed")"
  [[ -f "$prefix/share/man/man1/$name.1.gz" ]] || fail "bin/$name has no man page"
done

# The port guardian, started by orvalin only: no command of its own in bin/.
expect_file libexec/orvalin/orvalin-port-guardian 755

expect_file share/applications/orvalin.desktop 644
expect_file share/icons/hicolor/scalable/apps/orvalin.svg 644
for size in 32 48 128; do
  icon="share/icons/hicolor/${size}x${size}/apps/orvalin.png"
  expect_file "$icon" 644
  file -b "$prefix/$icon" | grep -q "PNG image data, $size x $size" ||
    fail "$icon is not a $size px PNG"
done
expect_file share/doc/orvalin/copyright 644
expect_file share/lintian/overrides/orvalin 644
expect_file share/doc/orvalin/changelog.Debian.gz 644
zcat "$prefix/share/doc/orvalin/changelog.Debian.gz" | head -n 1 |
  grep -Eq '^orvalin \([0-9.]+-[0-9]+\) ' || fail "changelog.Debian does not start with an entry"
echo "install tree ok"
