#!/usr/bin/env bash
# Every menu command and every window the main window opens has a place in the help
# pages, and the help names no control the front panel does not have.
#   check-help.sh <source-dir>
set -euo pipefail
src="$1"
help="$(cat "$src"/resources/help/*.html)"
status=0
captions="$(grep -ohE 'AddCommand\(ID_[A-Z_]+, *QStringLiteral\("[^"]+"\)' "$src"/src/app/desktop/*.cpp |
  sed 's/.*QStringLiteral("//;s/")$//;s/&//g;s/ \+/ /g;s|/ |/|g')"
while IFS= read -r caption; do
  [ -n "$caption" ] || continue
  grep -qiF -- "$caption" <<<"$help" || { echo "FAIL: the menu command \"$caption\" has no help" >&2; status=1; }
done <<<"$captions"
for window in "Reception Log" "On the Air" "Survey" "Ctrl+L" "Network control" "headless" "Remote receivers" \
  "ManMD" "Store SP" "Recall SP" "LOCK" "Band Bottom" "GEN" "M W"; do
  grep -qF -- "<b>$window</b>" <<<"$help" || grep -qiF -- "<h2>$window" <<<"$help" || grep -qiF -- "$window" <<<"$help" ||
    { echo "FAIL: nothing in the help on $window" >&2; status=1; }
done
# Every labelled control of the front panel (the band buttons' numbers are described as a
# column).
panel="$(grep -ohE '\{Id::[A-Za-z0-9]+, "[^"]+"' "$src"/src/ui/panel/*.cpp | sed 's/.*, "//;s/"$//' |
  grep -vE '^[0-9]+$' | sort -u)"
while IFS= read -r caption; do
  [ -n "$caption" ] || continue
  grep -qF -- "$caption" <<<"$help" || { echo "FAIL: the panel's \"$caption\" has no help" >&2; status=1; }
done <<<"$panel"
for absent in XIT SQL; do
  if grep -qw "$absent" <<<"$help"; then echo "FAIL: the help describes $absent, which the panel does not have" >&2; status=1; fi
done
[ "$status" -eq 0 ] && echo "help covers every menu command and window"
exit "$status"
