#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs: the programs,
# a valid desktop entry that starts the program in its data folder, the icon in every
# size, valid AppStream metadata, the systemd user unit, and an installed program that
# runs from any folder.
#   check-install.sh <build-dir>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.varnel.Varnel
for f in bin/varnel bin/varnel-headless bin/varnel-sim; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
desktop="$prefix/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=varnel --home' "$desktop" || fail "the desktop entry does not start the program in its data folder"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for s in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png"
  [ -f "$png" ] || fail "no ${s}x${s} icon"
  # The PNG header holds width and height as big-endian words at bytes 16 and 20.
  size="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
  [ "$size" = "${s}x${s}" ] || fail "the ${s}x${s} icon is $size"
done
metainfo="$prefix/share/metainfo/org.varnel.varnel.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metadata"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream release is not the program's version $version"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry not valid"
else
  echo "desktop-file-validate not installed: desktop entry checked by hand only"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null || fail "AppStream metadata not valid: $(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)"
else
  echo "appstreamcli not installed: metadata not validated"
fi
# The user unit of the program without a window starts the installed program in its data
# folder.
unit="$prefix/lib/systemd/user/varnel-headless.service"
[ -f "$unit" ] || fail "no systemd user unit"
grep -qx "ExecStart=$prefix/bin/varnel --headless --home" "$unit" || fail "the user unit does not start the installed program without a window"
grep -qx 'WantedBy=default.target' "$unit" || fail "the user unit cannot be enabled"
for page in varnel varnel-headless varnel-sim; do
  [ -f "$prefix/share/man/man1/$page.1" ] || fail "no manual page for $page"
done
# The installed program answers from an unrelated folder.
(cd / && "$prefix/bin/varnel" --help | grep -q -- '--home') || fail "installed varnel does not run"
(cd / && "$prefix/bin/varnel" --version | grep -q '^varnel ') || fail "installed varnel does not give its version"
(cd / && "$prefix/bin/varnel-sim" --help >/dev/null) || fail "installed varnel-sim does not run"
# varnel --headless hands over to the program next to it, which loads no widget or
# graphics library; without it, it says what is missing instead of starting.
(cd / && "$prefix/bin/varnel" --headless --version | grep -q '^varnel ') || fail "installed varnel --headless does not reach varnel-headless"
libs="$(ldd "$prefix/bin/varnel-headless")"
grep -q 'libQt6Core' <<<"$libs" || fail "ldd does not list varnel-headless's libraries"
if grep -E 'libQt6(Widgets|Gui)' <<<"$libs"; then fail "varnel-headless loads QtWidgets or QtGui"; fi
alone="$(mktemp -d)"
cp "$prefix/bin/varnel" "$alone/"
set +e
message="$("$alone/varnel" --headless 2>&1)"
status=$?
set -e
rm -rf "$alone"
[ "$status" -eq 1 ] || fail "varnel --headless without varnel-headless ends with status $status"
grep -q "varnel-headless" <<<"$message" || fail "varnel --headless without varnel-headless does not say so: $message"
echo "install tree complete"
