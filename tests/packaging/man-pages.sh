#!/usr/bin/env bash
# The manual pages against the programs: each page lists exactly the options its program's
# --help lists (an option added to one and not the other fails here), and man shows each
# page without a formatting warning.
# Usage: man-pages.sh <man page source folder> <quadrivia-render> <configured launcher>
#        [<quadrivia-explorer>]
set -euo pipefail
pages=$1
render=$2
launcher=$3
explorer=${4:-}

# The options of --help: the lines that start with two spaces and a dash, up to the gap
# before their description.
help_options() {
  grep -E '^  -' | sed -E 's/^  //; s/ {2,}.*//' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u
}
# The options of a page: the tag lines of its .TP paragraphs, escapes taken out.
page_options() {
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$1" | sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.[A-Z]+ //' |
    grep -oE '(^|[ ,"])--?[a-z][a-z-]*' | tr -d ' ,"' | sort -u
}

status=0
check() {
  local name=$1 page=$2 help=$3
  local from_help from_page
  from_help=$(echo "$help" | help_options)
  from_page=$(page_options "$page")
  if [ "$from_help" != "$from_page" ]; then
    echo "$name: the manual page and --help list different options"
    diff <(echo "$from_help") <(echo "$from_page") | sed -E 's/^< /  only in --help: /; s/^> /  only in the page: /' |
      grep 'only in' || true
    status=1
  fi
  [ -n "$from_help" ] || { echo "$name: no options found in --help"; status=1; }
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$name: man warns: $warnings"; status=1; }
  local shown
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null || true)
  [[ $shown == *NAME*"$name "* ]] || { echo "$name: man shows no page"; status=1; }
}

check quadrivia-render "$pages/quadrivia-render.1" "$("$render" --help)"
check quadrivia "$pages/quadrivia.6" "$(sh "$launcher" --help)"
[ -z "$explorer" ] || check quadrivia-explorer "$pages/quadrivia-explorer.6" "$("$explorer" --help)"
[ "$status" = 0 ] && echo "the manual pages list the options --help lists"
exit "$status"
