#!/usr/bin/env bash
# Installs zsurf's Debian package with apt-get as a user would, without the
# recommended packages, and checks what it puts in place: the program, on the
# PATH, and its desktop entry under Education/Math with the entry's icon; the
# man page, the copyright, the changelog and the AppStream metainfo; lintian
# finds no error in the package; the installed zsurf draws a PNG and (through
# its export module) an SVG into a file with no
# display, and, started under Xvfb, shows both windows and ends with code 0 on
# Exit. The package is removed
# again at the end, unless zsurf was installed before. Installing needs root:
# skips otherwise.
#   install-test.sh zsurf_VERSION_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package needs root"
  exit 0
fi
. "$(dirname "$0")/../e2e/xsession.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
# apt-get, quiet unless it fails.
apt() {
  local output
  output=$(DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=120 "$@" 2>&1) ||
    fail "apt-get $*: $output"
}
installed() { dpkg-query -W -f='${Status}' zsurf 2>/dev/null | grep -q 'install ok installed'; }

# The program with its export module, its desktop entry, its icon and its
# documents, and nothing else: no tests, benchmarks or libraries of the build.
desktop=/usr/share/applications/zsurf.desktop
icon=/usr/share/icons/hicolor/128x128/apps/zsurf.png
man=/usr/share/man/man1/zsurf.1.gz
copyright=/usr/share/doc/zsurf/copyright
changelog=/usr/share/doc/zsurf/changelog.gz
metainfo=/usr/share/metainfo/example.c_seed_c2314221.zsurf.metainfo.xml
module=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zsurf/zsurf-export.so
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort)
[ "$files" = "$(printf '%s\n' /usr/bin/zsurf "$module" "$desktop" "$icon" "$man" "$copyright" \
                 "$changelog" "$metainfo" | sort)" ] || fail "the package holds: $files"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Qt is missing from Depends: $depends"
grep -q 'libqt6printsupport6' <<<"$depends" || fail "Qt print support is missing from Depends: $depends"

# No error from lintian (its warnings and notes are listed, not failed on).
lintian_status=0
lintian_report=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
lintian_report=$(grep -v 'root privileges' <<<"$lintian_report" || true)
[ "$lintian_status" -eq 0 ] || fail "lintian: $lintian_report"
[ -z "$lintian_report" ] || echo "lintian: $lintian_report"

installed_before=no
installed && installed_before=yes
remove_package() {
  if [ "$installed_before" = no ] && installed; then apt purge zsurf; fi
}
zsurf_pid=
cleanup() {
  [ -n "$zsurf_pid" ] && kill "$zsurf_pid" 2>/dev/null || true
  xsession_stop
  remove_package
}
trap cleanup EXIT

apt install --no-install-recommends "$deb"
[ "$(command -v zsurf)" = /usr/bin/zsurf ] || fail "zsurf is not on the PATH as /usr/bin/zsurf"
grep -qx 'Exec=zsurf' "$desktop" || fail "$desktop does not start zsurf"
grep -qx 'Icon=zsurf' "$desktop" || fail "$desktop names no zsurf icon"
grep -qx 'Categories=Education;Math;' "$desktop" || fail "$desktop is not under Education/Math"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "$desktop is not a valid desktop entry"
fi
file -b "$icon" | grep -q '^PNG image data, 128 x 128' || fail "$icon is not a 128 x 128 PNG"
zcat "$man" | grep -q '^\.TH ZSURF 1' || fail "$man is not zsurf's man page"
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$man" 2>/dev/null | grep -q -- 'output' || fail "man cannot show $man"
fi
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "$copyright is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "$copyright names no MIT (Expat) licence"
zcat "$changelog" | head -n1 | grep -q "^zsurf ($(dpkg-deb -f "$deb" Version))" ||
  fail "$changelog does not start with this version"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$metainfo is not valid"

# Drawing into a file needs no display.
drawn=$(mktemp -d)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/zsurf --output "$drawn/p.png" ||
  fail "the installed zsurf could not draw without a display"
file -b "$drawn/p.png" | grep -q '^PNG image data, 750 x 500' || fail "--output wrote no 750 x 500 PNG"
# An SVG goes through the export module, found where the package put it.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/zsurf --output "$drawn/p.svg" ||
  fail "the installed zsurf could not write an SVG"
grep -q '<svg' "$drawn/p.svg" || fail "--output wrote no SVG"
rm -rf "$drawn"

xsession_start 1024x768
/usr/bin/zsurf &
zsurf_pid=$!
panel=$(wait_window "Control Panel" 30)
wait_window "Orthographic Projection of z=f(x,y)" 30 >/dev/null
click_at "$panel" 390 69  # Exit
status=0
timeout 10 tail --pid="$zsurf_pid" -f /dev/null || fail "zsurf did not end after Exit"
wait "$zsurf_pid" || status=$?
zsurf_pid=
[ "$status" -eq 0 ] || fail "the installed zsurf ended with code $status"

remove_package
[ "$installed_before" = yes ] || [ ! -e /usr/bin/zsurf ] || fail "/usr/bin/zsurf is left after the purge"
echo "install test passed in ${SECONDS} s"
