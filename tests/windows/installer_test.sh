#!/bin/sh
# installer_test.sh <wine> <makensis> <build folder> <nsis script> <version>
# The NSIS installer of scripts/package-windows, made from this build's install tree and
# run silently in the test prefix: the programs, the licences, the manual and the Start-menu entries
# land, the uninstall entry is written, and the uninstaller takes all of it away again.
# Exits 77 (skipped) without makensis.
set -eu
wine="$1" makensis="$2" build="$3" script="$4" version="$5"
: "${WINEPREFIX:?}"
[ -x "$makensis" ] || { echo "skipped: no makensis"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$work/stage" --strip >/dev/null
"$makensis" -V1 -DVERSION="$version" -DSTAGE="$work/stage" -DOUTFILE="$work/setup.exe" "$script"

target='C:\OrvalinInstallerTest'
folder="$WINEPREFIX/drive_c/OrvalinInstallerTest"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalin"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalin'
"$wine" "$work/setup.exe" /S "/D=$target"
for file in orvalin.exe orvalin-moon.exe orvalin-sntp.exe orvalin.ico uninstall.exe \
            copyright.txt erfa-licence.txt manual/orvalin.html; do
  [ -f "$folder/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -f "$menu/Orvalin.lnk" ] || { echo "no Start-menu entry"; exit 1; }
"$wine" reg query "$key" /v DisplayVersion | grep -q "$version" ||
  { echo "no uninstall entry"; exit 1; }

# The uninstaller runs from a copy of itself and returns at once: wait for it.
"$wine" "$folder/uninstall.exe" /S
i=0
while [ -e "$folder" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
[ ! -e "$folder" ] || { echo "left behind: $(ls "$folder")"; exit 1; }
[ ! -e "$menu" ] || { echo "Start-menu entries left behind"; exit 1; }
if "$wine" reg query "$key" >/dev/null 2>&1; then echo "uninstall entry left behind"; exit 1; fi
echo "installed and uninstalled"
