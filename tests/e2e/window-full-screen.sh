#!/usr/bin/env bash
# The real program in a virtual display (1280 x 1024, common.sh): "Full Screen" shows a
# window without any frame, black behind the wait message the first time, and renders the
# picture at the screen's size; Enter saves it through the Qt save dialog as a bitmap under
# Graphics/ in the working folder, holding exactly the pixels shown, and a second save lands
# there too (the working folder was given back); any other key returns to the main window, and
# the next showing keeps the last picture behind its wait message.
set -euo pipefail
. "$(dirname "$0")/common.sh"
run_in_virtual_display "$0" "$@"
begin_check "$@"

full_shown() { full=$(window_of_width "$screen_width"); [ -n "$full" ]; }
# A checksum of the full-screen window's top left corner, which the wait message leaves free.
corner() { import -window "$full" -crop 200x150+0+0 +repage rgb:- | md5sum; }
black_corner=$(convert -size 200x150 xc:black rgb:- | md5sum)

# The full-screen picture is drawn: its corner no longer black (the picture of scale 3 is red
# there; the rest of the black window may still hold what the wait message left on the screen
# while the picture renders), more than one colour, and the same at two looks.
full_drawn() {
  [ "$(corner)" != "$black_corner" ] &&
    [ "$(import -window "$full" miff:- | convert - -format %k info:)" -gt 1 ] && window_still "$full"
}
dialog_shown() { [ -n "$(visible_windows '^Save Picture$')" ]; }
dialog_gone() { ! dialog_shown; }

# Saves the full-screen picture under the typed name $1 through the save dialog.
save_as() {
  xdotool windowfocus --sync "$full"
  xdotool key Return
  wait_for 10 "Enter did not open the save dialog" dialog_shown
  local dialog
  dialog=$(visible_windows '^Save Picture$')
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  import -window "$dialog" "$shots/dialog-$1.png"
  xdotool key Return
  wait_for 10 "the save dialog did not close" dialog_gone
  dismiss_message "saved-$1" "$main" "$full"
}

start_quadrivia "$program"
close_splash
pause_animation
type_scale 3

step "clicking Full Screen (at 8, 200): a frameless window, black behind the wait message"
click 52 212
wait_for 30 "no full-screen window appeared" full_shown
wait_for 20 "no message box appeared" message_shown "$main" "$full"
geometry "$full"
size=${screen_width}x$screen_height
[ "$X,$Y ${WIDTH}x$HEIGHT" = "0,0 $size" ] || fail "the window is at $X,$Y, ${WIDTH}x$HEIGHT"
frame_extents "$full"
[ "$LEFT,$RIGHT,$TOP,$BOTTOM" = 0,0,0,0 ] || fail "the full-screen window has a frame of $LEFT,$RIGHT,$TOP,$BOTTOM"
shown_black() { [ "$(corner)" = "$black_corner" ]; }
wait_for 10 "the window behind the wait message is not black" shown_black
import -window root "$shots/waiting.png"
dismiss_message wait-message "$main" "$full"

step "waiting for the full-screen picture"
wait_for 60 "the full-screen picture was not drawn" full_drawn
import -window "$full" "$shots/full-screen.png"

step "saving it with Enter as e2e-picture (no extension)"
save_as e2e-picture
bmp=Graphics/e2e-picture.bmp
[ -f "$bmp" ] || fail "no $bmp in the working folder: $(find . -name '*.bmp' | tr '\n' ' ')"
# ImageMagick calls a bitmap with the 40-byte header of Windows 3 and later BMP3.
[[ "$(identify -format '%m %wx%h' "$bmp")" =~ ^BMP3?\ $size$ ]] ||
  fail "$bmp is not a bitmap of $size: $(identify "$bmp" 2>&1)"
different=$(compare -metric AE "$bmp" "$shots/full-screen.png" null: 2>&1 || true)
[ "$different" = 0 ] || fail "$different pixels of $bmp differ from the picture shown"

step "saving again as again.bmp: the working folder was given back after the first save"
save_as again.bmp
[ -f Graphics/again.bmp ] ||
  fail "the second save is not Graphics/again.bmp: $(find . -name '*.bmp' | tr '\n' ' ')"

step "leaving the full-screen window with Escape"
picture_corner=$(corner)
xdotool windowfocus --sync "$full"
xdotool key Escape
wait_for 10 "the full-screen window did not close" window_gone "$full"
[ -n "$(window_of_width 427)" ] || fail "the main window is not shown"

step "opening it again: the last picture stays behind the wait message"
click 52 212
wait_for 30 "no full-screen window appeared" full_shown
wait_for 20 "no message box appeared" message_shown "$main" "$full"
shown_before() { [ "$(corner)" = "$picture_corner" ]; }
wait_for 10 "the window behind the wait message does not show the last picture" shown_before
dismiss_message wait-again "$main" "$full"
wait_for 60 "the full-screen picture was not drawn" full_drawn
xdotool windowfocus --sync "$full"
xdotool key Escape
wait_for 10 "the full-screen window did not close" window_gone "$full"
echo "the full-screen picture saves as a bitmap under Graphics and the window closes"
