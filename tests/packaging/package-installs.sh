#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks it with lintian (no error, no
# warning), unpacks it into an empty folder tree as dpkg would install it, and checks the
# installed tree: the files a desktop looks for, the desktop entry, the manual pages,
# quadrivia-render --help from the installed path, the installed window program starting
# (in a virtual display) in a per-user working folder with its help files, the starter
# gallery as its catalogue and Graphics in the user's pictures folder, and the installed
# explorer's window.
# Usage: package-installs.sh <build folder> <scratch folder>
set -euo pipefail
. "$(dirname "$0")/../e2e/common.sh"
run_in_virtual_display "$0" "$@"
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/package" "$scratch/root" "$scratch/home"

fail() { echo "package: $*"; exit 1; }

(cd "$scratch/package" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >cpack.log 2>&1) ||
  { cat "$scratch/package/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/package/quadrivia_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"
dpkg-deb --info "$deb" >/dev/null || fail "$deb is not a Debian package"
[ "$(dpkg-deb -f "$deb" Package)" = quadrivia ] || fail "the package is not called quadrivia"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 fonts-liberation fonts-comic-neue; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
for library in libavformat libavcodec libavfilter libswscale libavutil; do
  grep -q "$library[0-9]" <<<"$depends" || fail "the package does not depend on FFmpeg's $library"
done
# Debian's own check, at its default level: not one error or warning.
status=0
lintian "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
if grep -E '^[EW]: ' "$scratch/lintian.txt"; then fail "lintian finds errors or warnings in $(basename "$deb")"; fi
[ "$status" = 0 ] || { cat "$scratch/lintian.txt"; fail "lintian failed (exit status $status)"; }

dpkg-deb -x "$deb" "$scratch/root"
usr="$scratch/root/usr"

for f in bin/quadrivia bin/quadrivia-render bin/quadrivia-explorer libexec/quadrivia/quadrivia \
         share/applications/quadrivia.desktop share/applications/quadrivia-explorer.desktop \
         share/man/man6/quadrivia-explorer.6.gz share/quadrivia/help/fractal.chm \
         share/quadrivia/help/fractal_rus.chm share/quadrivia/gallery.dat share/doc/quadrivia/copyright \
         share/doc/quadrivia/changelog.Debian.gz share/man/man6/quadrivia.6.gz \
         share/man/man1/quadrivia-render.1.gz; do
  [ -e "$usr/$f" ] || fail "the package lacks /usr/$f"
done
for f in bin/quadrivia-render share/quadrivia/slurm/quadrivia-farm share/quadrivia/slurm/quadrivia-render.sbatch; do
  [ -x "$usr/$f" ] || fail "/usr/$f is not in the package as a program"
done
for entry in quadrivia quadrivia-explorer; do
  desktop-file-validate "$usr/share/applications/$entry.desktop" || fail "the desktop entry $entry does not validate"
done
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x$size/apps/quadrivia.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] || fail "no $size x $size icon"
done
for page in man6/quadrivia.6.gz man6/quadrivia-explorer.6.gz man1/quadrivia-render.1.gz; do
  [[ $(MANWIDTH=80 man -l "$usr/share/man/$page" 2>/dev/null) == *NAME* ]] || fail "man does not show $page"
done

help=$("$usr/bin/quadrivia-render" --help) || fail "the installed quadrivia-render --help failed"
[[ $help == *--size* ]] || fail "quadrivia-render --help does not show its options"

# The window program, through its launcher, in a working folder of the user's own.
data="$scratch/home/data"
work="$data/quadrivia"
export HOME="$scratch/home" XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$scratch/home/config"
# The desktop's pictures folder, as xdg-user-dir finds it.
mkdir -p "$XDG_CONFIG_HOME"
echo 'XDG_PICTURES_DIR="$HOME/Images"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_quadrivia "$usr/bin/quadrivia"
[ "$(readlink "/proc/$pid/cwd")" = "$work" ] || fail "the program does not run in $work"
for f in fractal.chm fractal_rus.chm; do
  [ -e "$work/$f" ] || fail "the working folder has no $f"
done
[ -f "$work/ini.dat" ] || fail "the program made no ini.dat in its working folder"
cmp -s "$work/catalog.dat" "$usr/share/quadrivia/gallery.dat" || fail "the working folder did not get the gallery"
[ "$(readlink "$work/Graphics")" = "$HOME/Images/Quadrivia" ] && [ -d "$HOME/Images/Quadrivia" ] ||
  fail "Graphics is not a link to the pictures folder"

# The explorer, installed: its window opens on the start map.
kill "$pid" 2>/dev/null || true
window_class=quadrivia-explorer
"$usr/bin/quadrivia-explorer" &
pid=$!
explorer_shown() { [ -n "$(visible_windows 'Quadrivia Explorer$')" ]; }
wait_for 30 "the installed explorer's window did not appear" explorer_shown
echo "the package installs: $(basename "$deb")"
