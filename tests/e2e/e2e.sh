#!/usr/bin/env bash
# End to end: the real zsurf under Xvfb, driven as a user would with xdotool:
# what start-up loads; type a formula, Start, look at the screen; a formula error read back from
# the dialog with Ctrl+C; Exit ends the process with code 0.
#   e2e.sh ZSURF SCREEN_PROBE
set -euo pipefail
zsurf=$1 probe=$2
. "$(dirname "$0")/xsession.sh"

zsurf_pid=
cleanup() {
  [ -n "$zsurf_pid" ] && kill "$zsurf_pid" 2>/dev/null || true
  xsession_stop
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

xsession_start 1024x768
"$zsurf" &
zsurf_pid=$!
panel=$(wait_window "Control Panel" 30)
view=$(wait_window "Orthographic Projection of z=f(x,y)" 30)

# Start-up maps only what showing the windows needs: not the export module
# with Qt's SVG and print support, not the image-format plugins.
for unneeded in zsurf-export libQt6Svg libQt6PrintSupport /imageformats/; do
  if grep -q -- "$unneeded" "/proc/$zsurf_pid/maps"; then fail "$unneeded is loaded at start-up"; fi
done

# Controls, in the panel's client coordinates: the centres of EditRov, Start
# and Exit.
rov=(231 95) start=(390 43) exit=(390 69)

replace_formula() {
  click_at "$panel" "${rov[@]}"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 15 "$1"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# A typed formula is drawn as a red wireframe.
replace_formula 'sin(x)*cos(y)'
click_at "$panel" "${start[@]}"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$view")"
red=$("$probe" "$X" "$Y" 750 500 "$xsession_dir/screen.png")
echo "red pixels in the view: $red"
((red > 3000)) || fail "the view shows no wireframe"

click_at "$panel" "${rov[@]}"
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
[ "$(clipboard)" = 'sin(x)*cos(y)' ] || fail "EditRov holds '$(clipboard)'"

# A left drag on the picture turns the view, the wheel zooms: the fields show
# the new values and the picture follows.
field() {  # field X Y: the text of the panel's field whose centre is there
  click_at "$panel" "$1" "$2"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  clipboard
}
alfa=(117 43) x1=(182 43)
xdotool mousemove --window "$view" 300 250 mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$view" $((300 + 10 * step)) 250
  sleep 0.1
done
xdotool mouseup 1
sleep 1
[ "$(field "${alfa[@]}")" = "10" ] || fail "after the drag EditAlfa holds '$(clipboard)'"
dragged=$("$probe" "$X" "$Y" 750 500)
echo "red pixels after the drag: $dragged"
((dragged > 3000 && dragged != red)) || fail "the picture did not follow the drag"
xdotool mousemove --window "$view" 375 270 click 4
sleep 1
zoomed=$(field "${x1[@]}")
echo "after a wheel step EditX1 holds $zoomed"
[ "$zoomed" != "-3" ] || fail "the wheel did not zoom"
wheeled=$("$probe" "$X" "$Y" 750 500)
echo "red pixels after the wheel: $wheeled"
((wheeled > 3000 && wheeled != dragged)) || fail "the picture did not follow the wheel"

# A formula error comes as a dialog whose text Ctrl+C copies.
replace_formula 'sin x'
click_at "$panel" "${start[@]}"
dialog=$(wait_window "Error" 10)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+c
sleep 0.3
copied=$(clipboard)
echo "dialog copied: $copied"
grep -qx 'Error' <<<"$copied" || fail "no title in the copied dialog"
grep -qx 'Chybny vyraz' <<<"$copied" || fail "no message in the copied dialog"
xdotool key Return
sleep 0.5

# Exit ends the program with exit code 0.
click_at "$panel" "${exit[@]}"
status=0
timeout 10 tail --pid="$zsurf_pid" -f /dev/null || fail "zsurf did not end after Exit"
wait "$zsurf_pid" || status=$?
zsurf_pid=
[ "$status" -eq 0 ] || fail "exit code $status"
echo "e2e passed"
