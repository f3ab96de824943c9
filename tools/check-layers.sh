#!/usr/bin/env bash
# Checks every project include against the allowed folder -> folder table in
# tools/layers.txt. Prints each offending file, line and include, and fails
# when there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
table=${LAYERS_TABLE:-$root/tools/layers.txt}
cd "$root"

# Sources: every C/C++ file tracked or present under the project's folders.
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.c' 2>/dev/null ||
                     find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||')

awk -v table="$table" '
function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
# The closest listed folder at or above `dir`, or "" when none is listed.
function ruleOf(dir,    d) {
    d = dir
    while (d != "") {
        if (d in allowed) return d
        if (index(d, "/") == 0) return ""
        sub(/\/[^\/]*$/, "", d)
    }
    return ""
}
# True when `path` lies in folder `f` (the folder itself or below it).
function inFolder(path, f) { return path == f || index(path, f "/") == 1 }
BEGIN {
    while ((getline line < table) > 0) {
        sub(/#.*/, "", line)
        if (trim(line) == "") continue
        split(line, kv, ":")
        folder = trim(kv[1])
        allowed[folder] = trim(kv[2])
    }
    bad = 0
}
FNR == 1 {
    file = FILENAME
    dir = file; sub(/\/[^\/]*$/, "", dir)
    if (dir == file) dir = ""
    # tests/, bench/ and fuzz/ take the rule of the folder holding them and
    # may include everything of it.
    owner = dir
    sub(/\/(tests|bench|fuzz)(\/.*)?$/, "", owner)
    isTest = (owner != dir)
    # Tests of a library may reach every layer of that library.
    if (isTest) { home = owner; sub(/\/.*$/, "", home) } else home = dir
    rule = ruleOf(owner)
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    if (rule == "") next
    inc = $0
    sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    # Only includes rooted at a project folder are checked.
    top = inc; sub(/\/.*$/, "", top)
    if (!(top in allowed) && !((top "/") in tops)) {
        known = 0
        for (f in allowed) if (index(f, top "/") == 1 || f == top) { known = 1; break }
        if (!known) next
    }
    incDir = inc; sub(/\/[^\/]*$/, "", incDir)
    if (inFolder(incDir, home) && (isTest || inFolder(incDir, owner))) next
    # A folder includes itself and what lies below it in its own layer
    # only when no deeper rule says otherwise.
    if (inFolder(incDir, owner) && ruleOf(incDir) == owner) next
    n = split(allowed[rule], ok, /[ \t]+/)
    pass = 0
    for (i = 1; i <= n; ++i) if (ok[i] != "" && inFolder(incDir, ok[i])) { pass = 1; break }
    # A folder with sub-layers may include those of its own that are listed
    # below it only through their own rules: the top folder of a library
    # sits above its sub-folders.
    if (!pass && inFolder(incDir, rule) && rule != owner) pass = 1
    if (!pass && inFolder(incDir, owner) && owner == rule) {
        sub_rule = ruleOf(incDir)
        # The library root may include its sub-layers.
        if (sub_rule != owner) pass = 1
    }
    if (!pass) {
        printf "%s:%d: includes \"%s\": %s may not include %s\n", file, FNR, inc, (owner == "" ? "." : owner), incDir
        bad = 1
    }
}
END { exit bad }
' "${files[@]}" && echo "Layers: every include follows tools/layers.txt." || {
    echo "Layers: includes above break tools/layers.txt." >&2
    exit 1
}
