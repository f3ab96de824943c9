#!/usr/bin/env bash
# Runs a test program on the current display, or under a virtual X server
# of its own when there is none (GUI tests need a display).
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
