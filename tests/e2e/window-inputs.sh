#!/usr/bin/env bash
# The real program in a virtual display, driven with the mouse and keyboard: a right click on
# the picture shows a count and a left click recentres it; dragging a wheel marker changes the
# palette strip; "New" with "Auto" checked ends on a new picture with at
# least Min Colors colours; the coefficients panel docks under the main window and a typed
# coefficient changes the picture; a typed iteration limit changes the picture and its palette.
set -euo pipefail
. "$(dirname "$0")/common.sh"
run_in_virtual_display "$0" "$@"
begin_check "$@"

start_quadrivia "$program"
close_splash
pause_animation

type_scale 3

step "right-clicking the picture: the point's escape count shows in Edit4 (at 8, 168)"
count=$(region 8 168 81 26)
click 88 60 3
count_shown() { [ "$(region 8 168 81 26)" != "$count" ]; }
wait_for 10 "a right click did not show a count" count_shown

step "left-clicking the picture: the view is centred on the point"
before=$(picture)
click 40 30
wait_for 10 "a left click did not recentre the picture" picture_differs "$before"
shot after-clicks

step "dragging the start marker (ring point 83, 45 of the wheel at 200, 16) down the ring"
strip=$(region 200 112 97 17)
xdotool mousemove $((cx + 283)) $((cy + 61)) mousedown 1
for i in 1 2 3 4 5; do xdotool mousemove $((cx + 283 - 8 * i)) $((cy + 61 + 8 * i)); done
xdotool mousemove $((cx + 245)) $((cy + 99)) mouseup 1
strip_differs() { [ "$(region 200 112 97 17)" != "$strip" ]; }
wait_for 10 "dragging the marker did not change the palette strip" strip_differs
shot after-drag

# The colour wheel (Pallete, 90 x 90 at 200, 16 of the client area) read from the screen:
# prints "runs red blue first last", the number of separate runs of green arc pixels round the
# ring (in 3-degree steps), the directions of the red and blue ticks, and where the first run
# begins and ends, all in degrees clockwise from the right (y grows downwards).
wheel_arc() {
  import -window "$main" miff:- | convert - -crop "90x90+200+$((16 + menu))" +repage -depth 8 txt:- |
    awk 'function degrees(y, x,   a) { a = atan2(y, x) * 180 / 3.141592653589793; return a < 0 ? a + 360 : a }
      NR > 1 {
        split($1, p, /[,:]/)
        x = p[1] - 45; y = p[2] - 45; r = sqrt(x * x + y * y)
        match($0, /#[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]/); c = substr($0, RSTART, 7)
        if (c == "#008000" && r > 35 && r < 41.5) green[int(degrees(y, x) / 3)] = 1
        if (r > 39 && r < 49 && c == "#FF0000") { rx += x; ry += y }
        if (r > 39 && r < 49 && c == "#0000FF") { bx += x; by += y }
      }
      END {
        n = 120; runs = 0; first = 0; last = n - 1
        for (i = 0; i < n; i++)
          if (green[i] && !green[(i + n - 1) % n]) { if (!runs) first = i; runs++ }
        if (runs == 0 && green[0]) runs = 1  # the whole ring
        if (runs) for (last = first; green[(last + 1) % n] && (last + 1) % n != first; last = (last + 1) % n);
        printf "%d %d %d %d %d\n", runs, degrees(ry, rx), degrees(by, bx), first * 3, (last % n) * 3 + 3
      }'
}
# Whether two directions in degrees lie within $3 degrees of each other.
near() { local d=$((($1 - $2 + 720) % 360)); [ "$d" -le "$3" ] || [ "$d" -ge $((360 - $3)) ]; }
# Drags the tick of colour $1 (red or blue) $2 degrees round the ring, in four moves.
drag_tick() {
  local runs red blue first last a
  read -r runs red blue first last <<<"$(wheel_arc)"
  a=$([ "$1" = red ] && echo "$red" || echo "$blue")
  local points
  points=$(awk -v a="$a" -v d="$2" 'BEGIN { for (i = 0; i <= 4; i++) {
    t = (a + d * i / 4) * 3.141592653589793 / 180; printf "%d %d\n", 45 + 38 * cos(t), 45 + 38 * sin(t) } }')
  local x y i=0
  while read -r x y; do
    if [ $i = 0 ]; then
      xdotool mousemove $((cx + 200 + x)) $((cy + 16 + y)) mousedown 1
    else
      xdotool mousemove $((cx + 200 + x)) $((cy + 16 + y))
    fi
    i=$((i + 1))
  done <<<"$points"
  xdotool mouseup 1
  sleep 0.2
}
wheel_still() { holds_still region 200 16 90 90; }

step "dragging the ticks round the wheel 20 times, reversing the direction between"
for round in $(seq 1 20); do
  if [ $((round % 2)) = 1 ]; then drag_tick red $((round % 3 == 0 ? -50 : 35)); else drag_tick blue -40; fi
  if [ $((round % 4)) = 0 ]; then click 245 61; sleep 0.2; fi  # inside the wheel: the other way round
done
wait_for 10 "the wheel did not settle" wheel_still
import -window "$main" -crop "90x90+200+$((16 + menu))" +repage "$shots/wheel.png"
read -r runs red blue first last <<<"$(wheel_arc)"
seen="runs $runs, red tick at $red, blue at $blue, arc from $first to $last degrees"
[ "$runs" = 1 ] || fail "green pixels lie off the current arc: $seen"
{ near "$first" "$red" 8 && near "$last" "$blue" 8; } || { near "$first" "$blue" 8 && near "$last" "$red" 8; } ||
  fail "the green arc does not run between the ticks: $seen"
echo "  $seen"

# The coefficient is typed on the start map, whose picture it is known to change; the iteration
# limit on the generated map, whose many colours 9 iterations cannot all keep (on a generated
# map the typed coefficient may leave a picture of one colour, which no limit changes).
step "docking the coefficients panel (menu item 2, Coefficients) under the main window"
click_menu 2
# Under the main window's frame, as wide as the frame (the panel itself has none).
panel_docked() {
  panel_shown || return 1
  frame_geometry "$main"
  local want="$FX,$((FY + FH)) ${FW}x119"
  frame_geometry "$panel"
  seen="a window at $FX,$FY of ${FW}x$FH, not $want"
  [ "$FX,$FY ${FW}x$FH" = "$want" ]
}
wait_for 10 "the panel is not docked under the main window" panel_docked
import -window root "$shots/panel.png"

step "typing 0.437 into the panel's fourth x coefficient (at 242, 20)"
before=$(picture)
type_into "$panel" 0.437 270 32
wait_for 10 "the typed coefficient did not change the picture" picture_differs "$before"
import -window "$panel" "$shots/panel-typed.png"

step "asking for 40 colours (Min Colors at 96, 272) and clicking New (at 16, 256) with Auto checked"
type_into "$main" 40 124 287
before=$(picture)
click 44 268
wait_for 60 "New did not change the picture" picture_differs "$before"
wait_for 10 "the picture did not settle after New" picture_still
shot after-new
entries=$(strip_entries)
echo "  the palette strip shows $entries entries; the picture $(colours_in 8 0 160 120) colours"
[ "$entries" -ge 40 ] || fail "the new picture has $entries real colours, fewer than 40"
# With Auto checked a render with fewer colours than asked for paints nothing: uncheck it
# (at 16, 288) so that the edits below always show.
step "unchecking Auto"
# The pointer rests on the box before its look is taken, so that only the click can change it.
xdotool mousemove $((cx + 24)) $((cy + 296))
sleep 0.3
box=$(region 16 288 49 17)
click 24 296
box_changed() { [ "$(region 16 288 49 17)" != "$box" ]; }
wait_for 10 "the Auto check box did not change" box_changed

step "typing an iteration limit of 9 (the field at 304, 48)"
before=$(picture)
type_into "$main" 9 324 64
wait_for 10 "the typed iteration limit did not change the picture" picture_differs "$before"
wait_for 10 "the picture did not settle" picture_still
shot after-iteration
entries=$(strip_entries)
[ "$entries" -ge 1 ] && [ "$entries" -le 8 ] ||
  fail "with 9 iterations the palette strip shows $entries entries, not 1 to 8"
echo "picture clicks, marker drag, New with Auto, the panel's coefficients and the iteration field work"
