#!/usr/bin/env bash
# Runs a GUI test program under a virtual X server of its own. The tests read
# the whole screen back, so the windows of other test programs that CTest
# runs at the same time must not share their screen. The server picks a free
# display number itself (-displayfd), so parallel starts cannot collide.
# Key auto-repeat is off (-r): on a loaded machine the server can see a typed
# key's release more than the repeat delay after its press and type it twice.
# The server does not reset when its last client leaves (-noreset): a test's
# own short connections, between two programs it starts, would otherwise
# meet a server that drops them while it resets.
# KALVORA_TEST_SCREEN sets the screen's size (default 1280x1024): the tests
# must pass at 1920x1200 too.
# The toolkit keeps its list of recent files in XDG_DATA_HOME: the tests get
# one of their own, so that they neither add to the tester's list nor share
# one list among the programs running at once.
set -u
ready=$(mktemp)
data_home=$(mktemp -d)
export XDG_DATA_HOME="$data_home"
Xvfb -displayfd 3 -screen 0 "${KALVORA_TEST_SCREEN:-1280x1024}x24" -nolisten tcp -r -noreset 3>"$ready" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$ready" "$data_home"' EXIT
for _ in $(seq 200); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n 1 "$ready")
if [ -z "$display" ]; then
  echo "run-with-display: the virtual X server did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
