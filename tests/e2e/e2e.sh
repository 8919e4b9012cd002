#!/usr/bin/env bash
# End to end: the real zsurf under Xvfb, driven as a user would with xdotool:
# what start-up loads; type a formula, Start, and the screen shows exactly
# what --output writes for it, every pixel; a drag and the wheel; a formula
# error read back from the dialog with Ctrl+C; Copy picture holds what the
# view shows; Exit ends the process with code 0. Every wait is for a
# condition, with a time limit, never a fixed sleep.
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
# What Start is to show for the formula typed below.
expected=$xsession_dir/expected.png
"$zsurf" --output "$expected" --formula 'sin(x)*cos(y)' || fail "--output failed"
# Drawing into a file keeps no settings.
settings=$XDG_CONFIG_HOME/zsurf/zsurf.conf
[ ! -e "$settings" ] || fail "--output wrote $settings"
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
# Presses KEYS and prints what they put on the clipboard, waiting for it.
copied_by() {  # copied_by KEYS...
  printf 'nothing copied yet' | xclip -i -selection clipboard
  xdotool key --clearmodifiers "$@"
  wait_until 5 eval '[ "$(clipboard)" != "nothing copied yet" ]' || fail "$* copied nothing"
  clipboard
}

# A typed formula is drawn as a red wireframe, and the view's picture area
# shows exactly what --output writes for it, its last column and row
# included: the whole 750 x 500 picture against the window's left edge,
# below the menu bar.
replace_formula 'sin(x)*cos(y)'
click_at "$panel" "${start[@]}"
eval "$(xdotool getwindowgeometry --shell "$view")"
shows_expected() { "$probe" --find "$expected" "$X" "$Y" "$WIDTH" "$HEIGHT" >"$xsession_dir/find"; }
if ! wait_until 30 shows_expected; then
  "$probe" 0 0 1 1 "$xsession_dir/screen.png" >/dev/null
  fail "the screen is not what --output draws: $(cat "$xsession_dir/find")"
fi
echo "the picture as --output draws it, $(cat "$xsession_dir/find") below the window's top"
((HEIGHT - $(cut -d' ' -f2 "$xsession_dir/find") >= 500)) || fail "the picture is cut"
red=$("$probe" "$X" "$Y" 750 500 "$xsession_dir/screen.png")
echo "red pixels in the view: $red"
((red > 3000)) || fail "the view shows no wireframe"

click_at "$panel" "${rov[@]}"
xdotool key --clearmodifiers ctrl+a
rov_text=$(copied_by ctrl+c)
[ "$rov_text" = 'sin(x)*cos(y)' ] || fail "EditRov holds '$rov_text'"

# A left drag on the picture turns the view, the wheel zooms: the fields show
# the new values and the picture follows.
field() {  # field X Y: the text of the panel's field whose centre is there
  click_at "$panel" "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  copied_by ctrl+c
}
field_is() { [ "$(field "$1" "$2")" = "$3" ]; }         # field_is X Y TEXT
field_is_not() { [ "$(field "$1" "$2")" != "$3" ]; }  # field_is_not X Y TEXT
red_other_than() {  # red_other_than COUNT: the picture's red pixels, once they differ from COUNT
  local now before=$1
  wait_until 10 eval 'now=$("$probe" "$X" "$Y" 750 500); ((now != before))' || return 1
  echo "$now"
}
alfa=(117 43) x1=(182 43)
xdotool mousemove --window "$view" 300 250 mousedown 1
# The motion in steps a tenth of a second apart, as a hand drags.
for step in 1 2 3 4; do
  xdotool mousemove --window "$view" $((300 + 10 * step)) 250
  sleep 0.1
done
xdotool mouseup 1
wait_until 10 field_is "${alfa[@]}" 10 || fail "after the drag EditAlfa holds '$(field "${alfa[@]}")'"
dragged=$(red_other_than "$red") || fail "the picture did not follow the drag"
echo "red pixels after the drag: $dragged"
((dragged > 3000)) || fail "the picture after the drag shows no wireframe"
xdotool mousemove --window "$view" 375 270 click 4
wait_until 10 field_is_not "${x1[@]}" -3 || fail "the wheel did not zoom"
echo "after a wheel step EditX1 holds $(field "${x1[@]}")"
wheeled=$(red_other_than "$dragged") || fail "the picture did not follow the wheel"
echo "red pixels after the wheel: $wheeled"
((wheeled > 3000)) || fail "the picture after the wheel shows no wireframe"

# A formula error comes as a dialog whose text Ctrl+C copies.
replace_formula 'sin x'
click_at "$panel" "${start[@]}"
dialog=$(wait_window "Error" 10)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
copied=$(copied_by ctrl+c)
echo "dialog copied: $copied"
grep -qx 'Error' <<<"$copied" || fail "no title in the copied dialog"
grep -qx 'Chybny vyraz' <<<"$copied" || fail "no message in the copied dialog"
xdotool key Return
wait_window_gone "Error" 10 || fail "the dialog stayed"

# Copy picture (Ctrl+C in the view) puts on the clipboard, as PNG, exactly
# what the view shows; the program still ends at once with it there.
xdotool windowfocus --sync "$view" 2>/dev/null || true
printf 'nothing copied yet' | xclip -i -selection clipboard
xdotool key --clearmodifiers ctrl+c
offers_png() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx image/png; }
wait_until 5 offers_png || fail "Copy picture put no picture on the clipboard"
xclip -o -selection clipboard -t image/png >"$xsession_dir/copied.png"
"$probe" --find "$xsession_dir/copied.png" "$X" "$Y" "$WIDTH" "$HEIGHT" >"$xsession_dir/find" ||
  fail "the copied picture is not what the view shows: $(cat "$xsession_dir/find")"
echo "the copied picture is what the view shows"

# Exit ends the program with exit code 0.
click_at "$panel" "${exit[@]}"
status=0
wait_until 10 eval '! kill -0 "$zsurf_pid" 2>/dev/null || [ "$(ps -o stat= -p "$zsurf_pid")" = Z ]' ||
  fail "zsurf did not end after Exit"
wait "$zsurf_pid" || status=$?
zsurf_pid=
[ "$status" -eq 0 ] || fail "exit code $status"
# The formula drawn is remembered for the next run; the one refused is not.
grep -qF 'formulas=sin(x)*cos(y)' "$settings" || fail "the formula drawn is not in $settings"
! grep -qF 'sin x' "$settings" || fail "the refused formula is in $settings"
echo "e2e passed"
