#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and starts the installed
# program under a virtual X server until its main window is open: the
# install holds what the program needs, and the program finds its scripts,
# resources and plug-ins from where it is installed.
#   tools/check-install.sh [build tree]   (default build-test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$root/build-test}
work=$(mktemp -d "${TMPDIR:-/tmp}/kalvora-install.XXXXXX")
program=
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
cmake --install "$tree" --prefix "$prefix" >"$work/install.log"

for file in bin/kalvora lib/kalvora/kalvora lib/kalvora/libKQXCore.so \
            lib/kalvora/plugins/common/liblogsight.so lib/kalvora/plugins/kqx/ZRFPlugin.kdl \
            lib/kalvora/plugins/kqx/SyntrelPlugin.kdl share/kalvora/scripts/Layout/MainMenus.lua \
            share/kalvora/resources/kalvoraSplash.png share/applications/kalvora.desktop \
            share/icons/hicolor/scalable/apps/kalvora.svg; do
  [ -e "$prefix/$file" ] || { echo "check-install: $file was not installed" >&2; exit 1; }
done
if ls "$prefix"/lib/kalvora/python/kqx*.so >/dev/null 2>&1; then :; else
  echo "check-install: the kqx module was not installed" >&2; exit 1
fi
# Nothing of the tests is installed.
if find "$prefix" -name '*test*' | grep -q .; then
  echo "check-install: test files were installed:" >&2; find "$prefix" -name '*test*' >&2; exit 1
fi

export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state ASAN_OPTIONS=detect_leaks=0
log=$XDG_STATE_HOME/kalvora/Kalvora_log.txt
run_program() {
  "$prefix/bin/kalvora" --nosplash --unattended >"$work/program.out" 2>&1 &
  program=$!
  for _ in $(seq 1 240); do
    if grep -q "Main window at" "$log" 2>/dev/null &&
       xwininfo -root -tree | grep -q '"Kalvora'; then
      grep -h "Application executable located at\|Main window at" "$log"
      kill -TERM "$program"
      wait "$program" || true
      program=
      return 0
    fi
    if ! kill -0 "$program" 2>/dev/null; then break; fi
    sleep 0.5
  done
  echo "check-install: the installed program did not open its main window" >&2
  cat "$work/program.out" >&2
  [ -f "$log" ] && tail -n 40 "$log" >&2
  return 1
}
if [ -n "${DISPLAY:-}" ]; then run_program; else
  # Under a server of its own: the same steps in a shell that xvfb-run starts.
  export prefix work log
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f run_program); run_program"
fi
# Scripts and plug-ins came from the install, none was refused.
for line in "Executing script: $prefix/share/kalvora/scripts/Layout/MainMenus.lua" \
            "Loaded plugin $prefix/lib/kalvora/plugins/common/liblogsight.so" \
            "Loading \"$prefix/lib/kalvora/plugins/kqx/ZRFPlugin.kdl\""; do
  grep -qF "$line" "$log" || { echo "check-install: the log lacks: $line" >&2; exit 1; }
done
if grep -q "Refusing\|Unable to load plug" "$log"; then
  echo "check-install: the installed program refused its own files:" >&2
  grep "Refusing\|Unable to load plug" "$log" >&2
  exit 1
fi
echo "check-install: the installed program opened its main window"
