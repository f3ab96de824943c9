#!/usr/bin/env bash
# Checks that sources include what they use. The unity build compiles several
# sources as one, so a source that uses a header only an earlier source of
# its batch includes still builds there, and breaks the build with
# -DKALVORA_UNITY_BUILD=OFF. This compiles sources one by one, syntax only,
# with the flags of a build without unity batches (configured in
# build-includes/, nothing is built there), and each header alone.
#   tools/check-includes.sh               the sources and headers changed since HEAD~1
#   tools/check-includes.sh <revision>    ... since that revision
#   tools/check-includes.sh --all [path...]  every source and header (below the paths; slow)
# JOBS sets the parallel compilers (default: the processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-includes
jobs=${JOBS:-$(nproc)}
cd "$root"

if [ "${1:-}" = --all ]; then
  shift
  files=$(git ls-files -- "${@:-.}" | grep -E '\.(cpp|h)$' || true)
else
  base=${1:-HEAD~1}
  if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
    echo "check-includes: no revision $base to compare with; nothing checked"
    exit 0
  fi
  files=$(git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h')
fi
if [ -z "$files" ]; then
  echo "check-includes: no source or header changed"
  exit 0
fi

"$root/tools/install-deps.sh"
# Without precompiled headers, which would hand every test source Google
# Test, wxWidgets and the common standard headers unasked.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVORA_UNITY_BUILD=OFF \
      -DKALVORA_PRECOMPILE_HEADERS=OFF \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null

# One syntax-only command per file: a source with its own flags; a header
# with the flags of a source of its folder (one that includes it, when there
# is one), in a unit that includes only it.
commands=$build/check-includes.commands
FILES="$files" python3 - "$build/compile_commands.json" "$root" >"$commands" <<'EOF'
import json, os, shlex, sys
entries = json.load(open(sys.argv[1]))
root = sys.argv[2]
def syntax_only(command):
    args = shlex.split(command)
    i = args.index('-o')
    del args[i:i + 2]
    return [a for a in args if a != '-c'] + ['-fsyntax-only']
by_file = {os.path.relpath(e['file'], root): e for e in entries}
by_folder = {}
for path, e in by_file.items():
    by_folder.setdefault(os.path.dirname(path), []).append(e)
def includes(entry, header):
    try:
        return ('#include "%s"' % header) in open(entry['file'], errors='replace').read()
    except OSError:
        return False
for path in os.environ['FILES'].split():
    if path.endswith('.cpp'):
        e = by_file.get(path)
        if e:  # sources outside every target (fuzzers, plug-in stubs) are skipped
            print(shlex.join(['cd', e['directory']]) + ' && ' + shlex.join(syntax_only(e['command'])))
        continue
    folder = os.path.dirname(path)
    while folder and folder not in by_folder:
        folder = os.path.dirname(folder)
    candidates = by_folder.get(folder)
    if not candidates:
        continue
    # Prefer the flags of a source that includes the header (a test harness
    # header needs its test target's definitions).
    e = next((c for c in candidates if includes(c, path)), candidates[0])
    args = syntax_only(e['command'])
    args[args.index(e['file']):args.index(e['file']) + 1] = ['-x', 'c++', '-']
    print(shlex.join(['echo', '#include "%s"' % path]) + ' | (cd ' + shlex.quote(e['directory']) + ' && ' +
          shlex.join(args) + ')')
EOF

count=$(wc -l <"$commands")
echo "check-includes: $count files, $jobs at a time"
failed=$build/check-includes.failed
rm -f "$failed"
export failed
tr '\n' '\0' <"$commands" |
  xargs -0 -P "$jobs" -n 1 bash -c 'eval "$1" 2>&1 || { echo "FAILED: ${1:0:300}"; touch "$failed"; }' check
if [ -e "$failed" ]; then
  echo "check-includes: a source or header does not include what it uses (errors above)"
  exit 1
fi
echo "check-includes: clean"
