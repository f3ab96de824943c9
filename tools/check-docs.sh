#!/usr/bin/env bash
# Keeps the documentation true to the code (CI runs it after the test build):
# the Lua reference, the layer picture and, with a built tree, the Python
# reference are what the code gives now; every relative link of the docs
# leads somewhere; the command blocks of the README and the user guide run
# (tools/run-doc-blocks.py: those not marked no-ci).
#   tools/check-docs.sh [build tree]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-}
status=0
python3 "$root/tools/make-api-docs.py" --lua --check || status=1
"$root/tools/make-layers-picture.sh" --check || status=1
python3 "$root/tools/check-doc-links.py" || status=1
if [ -n "$tree" ]; then
  # A sanitized tree's module needs its runtime in plain Python.
  preload=
  if grep -q '^KALVORA_SANITIZE:BOOL=ON' "$tree/CMakeCache.txt"; then
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$tree/CMakeCache.txt")
    case "$compiler" in
      *clang*) preload=$("$compiler" -print-file-name=libclang_rt.asan-x86_64.so) ;;
      *) preload=$("$compiler" -print-file-name=libasan.so):$("$compiler" -print-file-name=libubsan.so) ;;
    esac
  fi
  env -u DISPLAY LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 \
    python3 "$root/tools/make-api-docs.py" --python "$tree/stage/python" --check || status=1
  python3 "$root/tools/run-doc-blocks.py" --tree "$tree" || status=1
fi
exit $status
