#!/usr/bin/env bash
# Draws the libraries' floors of tools/layers.txt (its first block: each
# library and the libraries it may include) as docs/layers.svg with
# Graphviz: an arrow from a library to each one it stands on, the arrows
# that others already imply left out (tred).
#   tools/make-layers-picture.sh          write docs/layers.dot and docs/layers.svg
#   tools/make-layers-picture.sh --check  fail when they differ from tools/layers.txt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  echo "digraph layers {"
  echo "  rankdir=TB; node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=11];"
  echo "  edge [color=\"#667788\", arrowsize=0.6];"
  # The libraries are the lines up to the first blank line after the
  # first rule line; a folder with a "/" inside a library is a layer of it.
  awk '
    # The platform folders are one floor of outside-library layers.
    function floor(name) { return name ~ /^platform/ ? "platform" : name }
    /^[^#[:space:]][^:]*:/ { started = 1 }
    started && /^$/ { exit }
    started && /^[^#]/ {
      split($0, parts, ":"); from = floor(parts[1])
      printf "  \"%s\";\n", from
      n = split(parts[2], to, " ")
      for (i = 1; i <= n; i++)
        if (to[i] != "" && floor(to[i]) != from) printf "  \"%s\" -> \"%s\";\n", from, floor(to[i])
    }' "$root/tools/layers.txt"
  echo "}"
} >"$work/full.dot"
tred "$work/full.dot" >"$work/layers.dot" 2>/dev/null || true
dot -Tsvg "$work/layers.dot" -o "$work/layers.svg"

if [ "${1:-}" = "--check" ]; then
  status=0
  for f in layers.dot layers.svg; do
    if ! cmp -s "$work/$f" "$root/docs/$f"; then
      echo "docs/$f is not what tools/layers.txt gives: run tools/make-layers-picture.sh and commit it" >&2
      status=1
    fi
  done
  exit $status
fi
cp "$work/layers.dot" "$work/layers.svg" "$root/docs/"
