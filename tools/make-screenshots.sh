#!/usr/bin/env bash
# Remakes the pictures of docs/images/ from the staged program: for each
# picture, the program starts under a virtual X server (1280 x 1024) with
# folders of its own and a start-up script that builds what the picture
# shows once the program is idle; the screen is taken when the log says the
# script is done, and the program is stopped.
#   tools/make-screenshots.sh [build tree]   (default build; needs
#   ImageMagick's import and xwininfo: apt-get install imagemagick x11-utils)
# import reads the screen with one request for the root window's pixels.
# Not xwd: where windows use a colormap other than the screen's default (the
# toolkit's windows do), it reads each window's visible part on its own and
# leaves some floating panes out, black in its picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$root/build}" && pwd)
stage=$tree/stage
out=$root/docs/images
work=$(mktemp -d "${TMPDIR:-/tmp}/kalvora-shots.XXXXXX")
script=$stage/scripts/startupdocshot.lua
trap 'rm -rf "$work" "$script"' EXIT
for tool in import xwininfo xvfb-run; do
  command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"

# The scene every picture starts from: a three-joint leg, keyed at frames
# the last one (the ankle) selected.
leg='
local scene = app.scene()
hip = scene:run("CreateJoint")[1]
local knee = scene:run("CreateJoint")[1]
local ankle = scene:run("CreateJoint")[1]
knee:attribute("TranslationY"):set(-0.45)
ankle:attribute("TranslationY"):set(-0.42)
'

shoot() { # name, Lua run once the program is idle
  local name=$1 lua=$2
  printf 'app.idleCallBack(function()\n%s\n%s\napp.log("DOCSHOT READY")\nend)\n' "$leg" "$lua" >"$script"
  chmod 644 "$script"
  rm -rf "$work/home"
  mkdir -p "$work/home"
  XDG_CONFIG_HOME=$work/home/config XDG_STATE_HOME=$work/home/state ASAN_OPTIONS=detect_leaks=0 \
  NAME=$name STAGE=$stage OUT=$out LOG=$work/home/state/kalvora/Kalvora_log.txt \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$STAGE/kalvora" --nosplash --unattended >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 1 240); do
        grep -q "DOCSHOT READY" "$LOG" 2>/dev/null && break
        sleep 0.5
      done
      sleep 2  # the panes redraw on the next ticks
      import -window root -crop "$(xwininfo -root -tree | sed -n "s/.*\"Kalvora[^\"]*\": (\"kalvora\".* \([0-9]*x[0-9]*+[0-9]*+[0-9]*\)  +.*/\1/p" | head -n1)" +repage "$OUT/$NAME.png"
      kill -TERM $pid; wait $pid || true'
  echo "docs/images/$name.png"
}

shoot main-window ''
# The leg given bodies, on the floor, simulating.
shoot ragdoll 'scene:select(hip) scene:run("AutoCreatePhysics") scene:run("CreateFloor") scene:run("Simulate")'
