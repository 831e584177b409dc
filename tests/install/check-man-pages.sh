#!/usr/bin/env bash
# Every option a program's --help names is described in its manual page, each page
# names its program and has the sections a reader looks for, and man renders it without
# a complaint.
#   check-man-pages.sh <build-dir> <man-dir>
set -euo pipefail
build="$1"
man="$2"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
check() {  # page, then the command that prints the help text
  local page="$1"; shift
  local file="$man/$page.1"
  local help
  help="$("$@" --help)" || { fail "$* --help fails"; return; }
  [ -f "$file" ] || { fail "no manual page $file"; return; }
  # Long options, then the one-letter ones, as the help text writes them.
  local options
  options="$(grep -oE '(^|[][ |,])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ |,]*//' | sort -u)"
  [ -n "$options" ] || fail "$page: --help names no option"
  local option
  for option in $options; do
    # Man pages write each hyphen of an option as \-.
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$file" || fail "$page: $option is not in $file"
  done
  local section
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT SIGNALS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    [ "$page" = varnel-sim ] && [ "$section" = ENVIRONMENT ] && continue
    grep -qx "\\.SH \"\\?$section\"\\?" "$file" || fail "$page: no $section section"
  done
  grep -q "^$(sed 's/-/\\\\-/g' <<<"$page") \\\\- " "$file" || fail "$page: its NAME line does not name it"
  if command -v man >/dev/null; then
    local warnings
    warnings="$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page: $warnings"
  fi
}
check varnel "$build/varnel"
check varnel-headless "$build/varnel-headless"
check varnel-sim "$build/varnel-sim"
[ "$status" -eq 0 ] && echo "every option of --help is in its manual page"
exit "$status"
