#!/usr/bin/env bash
# Quadrivia Explorer in a virtual display (1280 x 1024, common.sh) under a window manager: it
# opens a theme of a catalogue given on its command line, F11 makes the picture fill the
# screen, the mouse wheel zooms (the picture changes), a drag moves it, Ctrl+Z brings back the
# picture before the drag pixel for pixel, Ctrl+E exports a PNG at the window's size that holds
# exactly the pixels shown, F11 leaves full screen, and Ctrl+Q ends the program with its
# settings written in the XDG config folder.
# Usage: explorer.sh <quadrivia-explorer> <screenshot folder>
set -euo pipefail
. "$(dirname "$0")/common.sh"
run_in_virtual_display "$0" "$@"
begin_check "$@"
window_class=quadrivia-explorer

# The user's folders, in the empty working folder.
export HOME=$PWD/home XDG_CONFIG_HOME=$PWD/home/config XDG_DATA_HOME=$PWD/home/data
mkdir -p "$HOME"
# "Spiral", Square over a reversed palette, and a theme after it.
printf '%s\r\n' 'Spiral ' \
  '1.500000 -0.250000 0.000000 0.500000 0.000000 0.125000' \
  '0.000000 0.000000 2.000000 0.750000 0.000000 -0.500000' \
  '1.000000 0.000000 0.000000 0.000000 0.000000 0.000000' \
  '0.000000 0.000000 -0.500000 0.000000 0.000000 0.000000' \
  '2.500000 -3 -0.125000' '0.500000 4.750000 1 ' '200 1 0 ' '-0.250000 0.125000' \
  'Other ' '1.8 -1.8 0 0 0 0' '0 0 3.6 0 0 0.36' '1 0 0 0 0 0' '0 0 0 0 0 0' '9.9 -1 0.1' \
  '0 6 0 ' '200 0 1 ' '0 0' >catalog.dat

explorer_shown() { main=$(visible_windows 'Spiral - Quadrivia Explorer$'); [ -n "$main" ]; }
screen_sum() { import -window root rgb:- | md5sum; }
screen_still() { holds_still screen_sum; }
screen_differs() { [ "$(screen_sum)" != "$1" ]; }
screen_equals() { [ "$(screen_sum)" = "$1" ]; }
fills_screen() {
  geometry "$main"
  frame_extents "$main"
  seen="$X,$Y ${WIDTH}x$HEIGHT, frame $LEFT,$RIGHT,$TOP,$BOTTOM"
  [ "$X,$Y ${WIDTH}x$HEIGHT $LEFT,$RIGHT,$TOP,$BOTTOM" = "0,0 ${screen_width}x$screen_height 0,0,0,0" ]
}
windowed() { geometry "$main"; [ "$WIDTH" -lt "$screen_width" ]; }
# The picture settled: the finished picture of the latest view asked for is shown (the program
# logs both by serial number), the screen is the same at two looks, and not all of one colour.
# Until then the screen may hold still on the last picture moved into place, or on a coarse
# preview, for as long as the picture takes: seconds in a sanitizer build.
finished() {
  local asked shown
  asked=$(sed -n 's/.*asked \([0-9]*\)$/\1/p' frames.log | tail -n 1)
  shown=$(sed -n 's/.*shown \([0-9]*\)$/\1/p' frames.log | tail -n 1)
  [ -n "$asked" ] && [ "$asked" = "$shown" ]
}
settled() { finished && screen_still && [ "$(import -window root miff:- | convert - -format %k info:)" -gt 1 ]; }

step "starting with the theme Spiral of catalog.dat"
QT_LOGGING_RULES="quadrivia.explorer.frames.debug=true" "$program" catalog.dat --theme Spiral 2> >(tee frames.log >&2) &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wait_for 30 "the explorer's window did not appear with the theme's name" explorer_shown
import -window "$main" "$shots/window.png"

step "F11: the picture fills the screen"
xdotool windowfocus --sync "$main"
xdotool key F11
wait_for 10 "the window does not fill the screen" fills_screen
wait_for 60 "the full-screen picture did not settle" settled
first=$(screen_sum)
import -window root "$shots/full-screen.png"

step "the wheel zooms in about the pointer"
xdotool mousemove 400 300 click 4
wait_for 30 "the picture did not change after a turn of the wheel" screen_differs "$first"
wait_for 60 "the zoomed picture did not settle" settled
zoomed=$(screen_sum)
import -window root "$shots/zoomed.png"

step "a drag moves the picture"
xdotool mousemove 600 500 mousedown 1
for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((600 + 12 * i)) $((500 + 7 * i)); sleep 0.05; done
xdotool mouseup 1
wait_for 30 "the picture did not move with the drag" screen_differs "$zoomed"
wait_for 60 "the moved picture did not settle" settled
import -window root "$shots/dragged.png"

step "Ctrl+Z brings back the picture before the drag exactly"
xdotool key ctrl+z
wait_for 60 "Ctrl+Z did not bring back the zoomed picture" screen_equals "$zoomed"

step "Ctrl+E exports the picture at the window's size"
dialog_shown() { dialog=$(visible_windows '^Export PNG'); [ -n "$dialog" ]; }
dialog_gone() { ! dialog_shown; }
xdotool key ctrl+e
wait_for 10 "Ctrl+E did not open the export dialog" dialog_shown
import -window "$dialog" "$shots/export-dialog.png"
xdotool windowfocus --sync "$dialog" key Return
wait_for 10 "the export dialog did not close" dialog_gone
png=$HOME/Pictures/Quadrivia/Spiral.png
exported() { [ -s "$png" ] && identify "$png" >/dev/null 2>&1; }
wait_for 60 "no $png was written" exported
[ "$(identify -format '%wx%h' "$png")" = "${screen_width}x$screen_height" ] ||
  fail "the PNG is $(identify -format '%wx%h' "$png"), not the window's ${screen_width}x$screen_height"
wait_for 30 "the picture did not settle after the export" settled
import -window root "$shots/shown.png"
different=$(compare -metric AE "$png" "$shots/shown.png" null: 2>&1 || true)
[ "$different" = 0 ] || fail "$different pixels of the PNG differ from the picture shown"
screen_equals "$zoomed" || fail "the picture shown is not the one Ctrl+Z brought back"

step "F11 again: back to the window"
xdotool key F11
wait_for 10 "the window stayed full screen" windowed

step "Ctrl+Q ends the program and keeps its settings"
xdotool windowfocus --sync "$main" key ctrl+q
wait_for 10 "the program did not end" program_ended
[ "$(program_status)" = 0 ] || fail "the program ended with a failure"
settings=$XDG_CONFIG_HOME/quadrivia/explorer.ini
[ -f "$settings" ] || fail "no settings in $settings: $(find "$HOME" -type f | tr '\n' ' ')"
grep -q '^speed=' "$settings" || grep -q 'speed=' "$settings" || fail "the settings hold no speed: $(cat "$settings")"
echo "the explorer opens a theme, zooms, moves, undoes, fills the screen and exports what it shows"
