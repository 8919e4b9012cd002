#!/usr/bin/env bash
# Installs zsurf's Debian package with apt-get as a user would and checks what
# it puts in place: the program, on the PATH, and its desktop entry under
# Education/Math with the entry's icon; the installed zsurf, started under
# Xvfb, shows both windows and ends with code 0 on Exit. The package is removed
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

# The program, its desktop entry and its icon, and nothing else: no tests,
# benchmarks or libraries of the build.
desktop=/usr/share/applications/zsurf.desktop
icon=/usr/share/icons/hicolor/128x128/apps/zsurf.png
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort)
[ "$files" = "$(printf '%s\n' /usr/bin/zsurf "$desktop" "$icon" | sort)" ] ||
  fail "the package holds: $files"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Qt is missing from Depends: $depends"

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

apt install "$deb"
[ "$(command -v zsurf)" = /usr/bin/zsurf ] || fail "zsurf is not on the PATH as /usr/bin/zsurf"
grep -qx 'Exec=zsurf' "$desktop" || fail "$desktop does not start zsurf"
grep -qx 'Icon=zsurf' "$desktop" || fail "$desktop names no zsurf icon"
grep -qx 'Categories=Education;Math;' "$desktop" || fail "$desktop is not under Education/Math"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "$desktop is not a valid desktop entry"
fi
file -b "$icon" | grep -q '^PNG image data, 128 x 128' || fail "$icon is not a 128 x 128 PNG"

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
