#!/usr/bin/env bash
# The launcher of the installed program, in an installed tree of its own whose window program
# is a stand-in that records where it ran: a new user's working folder gets the help links,
# the starter gallery as catalog.dat and Graphics as a link into the pictures folder; what a
# user already has is never replaced.
# Usage: launcher-first-run.sh <configured launcher> <gallery.dat> <scratch folder>
set -euo pipefail
launcher=$1
gallery=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"

fail() { echo "launcher: $*"; exit 1; }

# The installed tree.
mkdir -p usr/bin usr/libexec/quadrivia usr/share/quadrivia/help
cp "$launcher" usr/bin/quadrivia
chmod +x usr/bin/quadrivia
cp "$gallery" usr/share/quadrivia/gallery.dat
touch usr/share/quadrivia/help/fractal.chm usr/share/quadrivia/help/fractal_rus.chm
cat >usr/libexec/quadrivia/quadrivia <<'EOF'
#!/bin/sh
pwd >"$QUADRIVIA_RAN_IN"
EOF
chmod +x usr/libexec/quadrivia/quadrivia

# Tools for the launcher, with or without xdg-user-dir.
mkdir -p tools-plain tools-xdg
for t in sh mkdir ln cp mv rm readlink dirname basename cat pwd; do ln -s "$(command -v "$t")" "tools-plain/$t"; done
cp -P tools-plain/* tools-xdg/
cat >tools-xdg/xdg-user-dir <<'EOF'
#!/bin/sh
# As the desktop's xdg-user-dir answers for a German desktop.
[ "$1" = PICTURES ] && echo "$HOME/Bilder" || echo "$HOME"
EOF
chmod +x tools-xdg/xdg-user-dir

# run HOME TOOLS [ARGS...]: the launcher as the user starts it; the folder it ran the program in.
run() {
  local home=$1 tools=$2
  shift 2
  mkdir -p "$home"
  rm -f ran-in
  HOME="$scratch/$home" XDG_DATA_HOME="" QUADRIVIA_RAN_IN="$scratch/ran-in" PATH="$scratch/$tools" \
    "$scratch/usr/bin/quadrivia" "$@"
}

# A new user on a desktop with xdg-user-dir.
run alice tools-xdg
work="$scratch/alice/.local/share/quadrivia"
[ "$(cat ran-in)" = "$work" ] || fail "the program ran in $(cat ran-in), not $work"
cmp -s "$work/catalog.dat" "$gallery" || fail "a new working folder did not get the gallery as catalog.dat"
[ -L "$work/Graphics" ] || fail "Graphics is not a link"
[ "$(readlink "$work/Graphics")" = "$scratch/alice/Bilder/Quadrivia" ] ||
  fail "Graphics links to $(readlink "$work/Graphics"), not the pictures folder of xdg-user-dir"
[ -d "$scratch/alice/Bilder/Quadrivia" ] || fail "the pictures folder was not made"
for f in fractal.chm fractal_rus.chm; do
  [ "$(readlink "$work/$f")" = "$scratch/usr/share/quadrivia/help/$f" ] || fail "$f is not linked"
done
[ -z "$(find "$work" -name '.catalog.dat.new')" ] || fail "the copy's temporary file stayed"

# The next start: the user's own catalogue and pictures stay as they are, even when the
# gallery changes with an upgrade.
printf 'Mine \r\n' >"$work/catalog.dat"
echo "a newer gallery" >usr/share/quadrivia/gallery.dat
touch "$scratch/alice/Bilder/Quadrivia/saved.bmp"
run alice tools-xdg
[ "$(cat "$work/catalog.dat")" = "$(printf 'Mine \r')" ] || fail "an existing catalog.dat was replaced"
[ -e "$work/Graphics/saved.bmp" ] || fail "Graphics no longer shows the saved picture"
cp "$gallery" usr/share/quadrivia/gallery.dat

# Graphics of the user's own (a folder, or a link elsewhere) and a catalogue that is a link
# are left alone; a link whose folder was removed gets its folder again.
mkdir -p bob/.local/share/quadrivia/Graphics
touch bob/.local/share/quadrivia/Graphics/old.bmp
ln -s "$scratch/elsewhere.dat" bob/.local/share/quadrivia/catalog.dat
run bob tools-xdg
[ -d bob/.local/share/quadrivia/Graphics ] && [ ! -L bob/.local/share/quadrivia/Graphics ] ||
  fail "a Graphics folder of the user's own was replaced"
[ -e bob/.local/share/quadrivia/Graphics/old.bmp ] || fail "a picture in Graphics went"
[ -L bob/.local/share/quadrivia/catalog.dat ] && [ ! -e elsewhere.dat ] ||
  fail "a catalog.dat link (even a dangling one) was replaced or followed"
rm -rf alice/Bilder
run alice tools-xdg
[ -d alice/Bilder/Quadrivia ] || fail "the removed pictures folder of the Graphics link was not made again"

# Without xdg-user-dir, ~/Pictures; XDG_DATA_HOME moves the working folder.
mkdir -p carol
HOME="$scratch/carol" XDG_DATA_HOME="$scratch/carol/data" QUADRIVIA_RAN_IN="$scratch/ran-in" \
  PATH="$scratch/tools-plain" "$scratch/usr/bin/quadrivia"
[ "$(cat ran-in)" = "$scratch/carol/data/quadrivia" ] || fail "XDG_DATA_HOME was not followed"
[ "$(readlink carol/data/quadrivia/Graphics)" = "$scratch/carol/Pictures/Quadrivia" ] ||
  fail "without xdg-user-dir Graphics is not ~/Pictures/Quadrivia"

# Options: help and version make nothing; anything else is refused.
run dave tools-plain --help >help.txt
grep -q '^Usage: quadrivia' help.txt || fail "--help shows no usage"
[[ $(run dave tools-plain --version) == "quadrivia "[0-9]* ]] || fail "--version shows no version"
[ ! -e dave/.local ] || fail "--help or --version made the working folder"
for bad in --bogus picture.png; do
  status=0
  run dave tools-plain "$bad" 2>err.txt || status=$?
  [ "$status" = 2 ] || fail "'$bad' gave exit status $status, not 2"
  grep -q '^quadrivia: ' err.txt || fail "'$bad' gave no message"
done
[ ! -e ran-in ] || fail "the program was started despite a wrong command line"
echo "the launcher prepares a new user's working folder and keeps an old one"
