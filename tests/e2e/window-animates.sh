#!/usr/bin/env bash
# Starts the real program in a virtual display: the splash stands centred in front of the main
# window, whose picture is still empty; neither the splash nor the main window gets more from
# the window manager than its description gives (the splash no frame at all, the main window
# a frame without maximise); a click on the splash's picture closes it, and then the main
# picture animates.
set -euo pipefail
. "$(dirname "$0")/common.sh"
run_in_virtual_display "$0" "$@"
begin_check "$@"

start_quadrivia "$program"
import -window root "$shots/splash.png"

step "checking the splash's place and the empty picture behind it"
geometry "$splash"
[ "$WIDTH x $HEIGHT" = "538 x 346" ] || fail "the splash is $WIDTH x $HEIGHT, not 538 x 346"
[ "$X,$Y" = "$(((screen_width - 538) / 2)),$(((screen_height - 346) / 2))" ] ||
  fail "the splash at $X,$Y is not centred"
[ "$(colours_in 8 0 160 120)" = 1 ] || fail "a picture was drawn before the splash closed"

step "checking the decorations the window manager gives"
frame_extents "$splash"
[ "$LEFT,$RIGHT,$TOP,$BOTTOM" = 0,0,0,0 ] || fail "the splash has a frame of $LEFT,$RIGHT,$TOP,$BOTTOM"
# Motif hints: flags, functions, decorations, ...; the decorations asked for are none.
hints=$(xprop -id "$splash" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ' ')
[ "$(cut -d, -f3 <<<"$hints")" = 0x0 ] || fail "the splash asks for decorations: _MOTIF_WM_HINTS $hints"
frame_extents "$main"
[ "$TOP" -gt 0 ] || fail "the main window has no title bar"
actions=$(allowed_actions "$main")
for action in _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_CLOSE; do
  grep -qx "$action" <<<"$actions" || fail "the main window does not allow $action: $actions"
done
for action in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_RESIZE; do
  if grep -qx "$action" <<<"$actions"; then fail "the main window allows $action"; fi
done

step "closing the splash with a click on its picture"
click 160 200 1 "$splash"
wait_for 10 "the splash did not close" splash_gone

step "watching the picture animate"
first=$(picture)
wait_for 10 "the picture did not change" picture_differs "$first"
shot animating
[ "$(colours_in 8 0 160 120)" -gt 1 ] || fail "the animated picture is one flat colour"
echo "the splash closes on a click and the picture animates"
