#!/usr/bin/env bash
# Builds the Debian package from this checkout, has lintian judge it, installs it with apt,
# checks what a user then has (the programs, their manual pages, the systemd user unit,
# the desktop entry and metadata) and removes it again, leaving nothing behind.
#   check-package.sh [OUTPUT-DIR]
# Needs root (apt installs into the system). A varnel package that is already installed
# is left alone: the check then stops before installing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "the package check installs into the system and needs root"
if dpkg-query -W -f='${Status}' varnel 2>/dev/null | grep -q 'install ok installed'; then
  fail "a varnel package is installed already; remove it (dpkg -r varnel) to run this check"
fi
out="${1:-$(mktemp -d)}"
mkdir -p "$out"
"$root/scripts/package" "$out" >"$out/build.log" 2>&1 || { tail -40 "$out/build.log"; fail "the package does not build"; }

version="$(sed -n 's/^project(varnel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
debian_version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
[ "${debian_version%-*}" = "$version" ] || fail "debian/changelog's $debian_version is not the project's version $version"
deb="$out/varnel_${debian_version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

# No error and no warning, informational tags included (the overrides say why).
tags="$(lintian --info --display-info --fail-on none "$deb" 2>&1 | grep -E '^[EWI]: ' || true)"
[ -z "$tags" ] || fail "lintian: $tags"

field() { dpkg-deb -f "$deb" "$1"; }
grep -q 'libqt6core6' <<<"$(field Depends)" || fail "Depends lacks the shared libraries"
grep -q 'ser2net' <<<"$(field Recommends) $(field Suggests)" || fail "ser2net is neither recommended nor suggested"

listing="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
cleanup() {
  if dpkg-query -W -f='${Status}' varnel 2>/dev/null | grep -q 'installed'; then dpkg -r varnel >/dev/null || true; fi
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$out/install.log" 2>&1 || { cat "$out/install.log"; fail "apt cannot install the package"; }

for f in /usr/bin/varnel /usr/bin/varnel-headless /usr/bin/varnel-sim; do
  [ -x "$f" ] || fail "$f is not installed"
done
(cd / && varnel --version) | grep -qx "varnel $version" || fail "varnel --version does not give $version"
(cd / && varnel-headless --help) | grep -q -- '--home' || fail "varnel-headless --help"
(cd / && varnel-sim --help) | grep -q -- '--listen' || fail "varnel-sim --help"
(cd / && varnel-sim --version) | grep -qx "varnel-sim $version" || fail "varnel-sim --version does not give $version"
for page in varnel varnel-headless varnel-sim; do
  man -w "$page" >/dev/null || fail "no manual page for $page"
  # Rendered without a complaint from the formatter.
  warnings="$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

unit=/usr/lib/systemd/user/varnel-headless.service
[ -f "$unit" ] || fail "no systemd user unit in /usr/lib/systemd/user"
grep -qx 'ExecStart=/usr/bin/varnel --headless --home' "$unit" || fail "the unit does not start the installed program"
grep -qx 'Documentation=man:varnel-headless(1)' "$unit" || fail "the unit names no manual page"
grep -qx 'Restart=on-failure' "$unit" || fail "the unit is not restarted after a failure"
if grep -v '^#' "$unit" | grep -q 'network\.target'; then fail "the user unit orders itself after network.target, which the user manager does not have"; fi
# Each user enables the unit for a receiver of their own; the package starts it for nobody.
if ls /etc/systemd/user/*.wants/varnel-headless.service >/dev/null 2>&1; then
  fail "installing the package enabled the user unit for every user"
fi
desktop=/usr/share/applications/org.varnel.Varnel.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
[ -f /usr/share/icons/hicolor/scalable/apps/org.varnel.Varnel.svg ] || fail "no icon"
metainfo=/usr/share/metainfo/org.varnel.varnel.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null || fail "AppStream metadata: $(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)"

dpkg -r varnel >/dev/null || fail "dpkg -r varnel fails"
status="$(dpkg-query -W -f='${Status}' varnel 2>/dev/null || true)"
case "$status" in "" | *not-installed*) ;; *) fail "after dpkg -r the package is still '$status'" ;; esac
left=""
while IFS= read -r f; do
  [ -z "$f" ] || [ "$f" = / ] && continue
  # Folders the system shares with other packages stay; every file of the package goes.
  if [ -e "$f" ] && [ ! -d "$f" ]; then left="$left $f"; fi
  if [ -d "$f" ] && [ -z "$(dpkg -S "$f" 2>/dev/null)" ] && [ -z "$(ls -A "$f")" ]; then left="$left $f"; fi
done <<<"$listing"
[ -z "$left" ] || fail "dpkg -r leaves behind:$left"
trap - EXIT
echo "package $deb built, lintian-clean, installed, checked and removed"
