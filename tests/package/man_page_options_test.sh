#!/usr/bin/env bash
# Every option a program's --help lists is described in its man page (docs/man/PROGRAM.scd),
# so that the manual never lags behind the program.
set -u
bin="$1"
man="$2"
shift 2
failed=0

for program in "$@"; do
  page="$man/$program.scd"
  if [[ ! -f "$page" ]]; then
    echo "$program: no man page $page"; failed=1; continue
  fi
  help="$("$bin/$program" --help)" || { echo "$program --help failed"; failed=1; continue; }
  # Options as the help writes them: after a blank, a comma or the line's start.
  options="$(grep -oE '(^|[ ,[])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" | sed -E 's/^[ ,[]//' | sort -u)"
  [[ -n "$options" ]] || { echo "$program --help lists no option"; failed=1; }
  for option in $options; do
    # In scdoc an option is written in bold: *--link*=_PATH_, *-h*, *--help*.
    if ! grep -qF -- "*$option*" "$page"; then
      echo "$program: $option is in --help but not in $page"; failed=1
    fi
  done
done
exit $failed
