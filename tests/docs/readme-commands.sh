#!/usr/bin/env bash
# Runs every command of the README's ```sh blocks as written, in order, in one shell, in a
# scratch folder laid out as a fresh clone after `make test`: the checkout's files linked in,
# build/ the build folder under test, HOME a scratch folder of its own. A line that ends in a
# comment starting "# not run:" is shown with its reason and not run.
# Usage: readme-commands.sh <checkout> <build folder> <scratch folder>
set -euo pipefail
top=$1
build=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/clone" "$scratch/home"

# The clone: the folders of what git tracks made anew, each file in them a link to the
# checkout's, so a command that writes a file writes it here, never into the checkout (run/
# and the build folders are the checkout's own state, not tracked). Outside a git checkout,
# the files at the top and in folders, but those.
tracked() {
  git -C "$top" ls-files 2>/dev/null | sort -u | grep . ||
    (cd "$top" && find . -path ./.git -prune -o -path './build*' -prune -o -path ./run -prune -o -type f -print |
      sed 's|^\./||')
}
while IFS= read -r path; do
  mkdir -p "$scratch/clone/$(dirname "$path")"
  ln -s "$top/$path" "$scratch/clone/$path"
done < <(tracked)
ln -sfn "$build" "$scratch/clone/build"

# The commands: the lines of ```sh blocks, blank lines left out.
awk '
  /^```sh[ \t]*$/ { inside = 1; next }
  /^```/          { inside = 0; next }
  inside && NF    { print }
' "$top/README.md" >"$scratch/commands"
[ -s "$scratch/commands" ] || { echo "readme: no \`\`\`sh block found in README.md"; exit 1; }

script="$scratch/commands.sh"
echo 'set -e' >"$script"
run=0
skipped=0
while IFS= read -r line; do
  if [[ $line =~ \#[[:space:]]*not\ run:[[:space:]]*(.*)$ ]]; then
    [ -n "${BASH_REMATCH[1]}" ] || { echo "readme: no reason given: $line"; exit 1; }
    echo "not run ($line)"
    skipped=$((skipped + 1))
    continue
  fi
  if [[ $line == *\\ ]]; then
    echo "readme: a line continuation in a \`\`\`sh block, which this test does not join: $line"
    exit 1
  fi
  printf 'printf "%%s\\n" %q\n%s\n' "\$ $line" "$line" >>"$script"
  run=$((run + 1))
done <"$scratch/commands"

cd "$scratch/clone"
status=0
env HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" XDG_CONFIG_HOME="$scratch/home/.config" \
  bash "$script" || status=$?
if [ "$status" != 0 ]; then
  echo "readme: the last command above failed with exit status $status"
  exit 1
fi
echo "the README's $run commands ran as written ($skipped marked not run)"
