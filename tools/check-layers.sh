#!/usr/bin/env bash
# Checks every project include against the allowed folder -> folder table
# in tools/layers.txt (or $LAYERS_TABLE). Prints each offending file, line
# and include, and exits 1 when there is one.
#
# The rules, for a file in folder F:
#  - its rule is the one of the closest folder at or above F listed in the
#    table; unlisted folders (and files outside every listed folder) are not
#    checked;
#  - it may include headers of its own rule's folder that no deeper rule
#    claims, of every folder listed after the colon, and, for a library's
#    top folder, of the layers listed below it;
#  - files under tests/, bench/ and fuzz/ belong to the folder holding that
#    sub-folder and may also include everything of their library.
# Only includes in double quotes whose first folder is a project folder of
# the table are checked; system and third-party includes are not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
table=${LAYERS_TABLE:-$root/tools/layers.txt}
cd "$root"

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.c' '*.cc')
[ ${#files[@]} -gt 0 ] || { echo "Layers: no sources found." >&2; exit 1; }

awk -v table="$table" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
function dirOf(path) { return (path ~ /\//) ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
function inFolder(path, folder) { return path == folder || index(path, folder "/") == 1 }
# The closest listed folder at or above `dir`; "" when none.
function ruleOf(dir) {
    while (dir != "") {
        if (dir in allowed) return dir
        dir = dirOf(dir)
    }
    return ""
}
# The outermost listed folder at or above `dir`: the library it belongs to.
function libraryOf(dir,    lib) {
    lib = ""
    while (dir != "") {
        if (dir in allowed) lib = dir
        dir = dirOf(dir)
    }
    return lib
}
function mayInclude(rule, incDir,    n, i, ok) {
    if (ruleOf(incDir) == rule) return 1          # its own layer
    if (inFolder(incDir, rule)) return 1          # a layer below a library top
    n = split(allowed[rule], ok, /[ \t]+/)
    for (i = 1; i <= n; ++i)
        if (ok[i] != "" && inFolder(incDir, ok[i])) return 1
    return 0
}
BEGIN {
    while ((getline line < table) > 0) {
        sub(/#.*/, "", line)
        if (trim(line) == "") continue
        colon = index(line, ":")
        if (colon == 0) { print table ": line without a colon: " line > "/dev/stderr"; exit 2 }
        folder = trim(substr(line, 1, colon - 1))
        allowed[folder] = trim(substr(line, colon + 1))
        top = folder; sub(/\/.*/, "", top)
        projectTop[top] = 1
    }
    bad = 0
}
FNR == 1 {
    owner = dirOf(FILENAME)
    isTest = sub(/\/(tests|bench|fuzz)(\/.*)?$/, "", owner)
    rule = ruleOf(owner)
    library = libraryOf(owner)
}
rule != "" && /^[ \t]*#[ \t]*include[ \t]*"/ {
    inc = $0
    sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    top = inc; sub(/\/.*/, "", top)
    if (!(top in projectTop)) next
    incDir = dirOf(inc)
    if (isTest && inFolder(incDir, library)) next
    if (mayInclude(rule, incDir) || (isTest && mayInclude(library, incDir))) next
    printf "%s:%d: includes \"%s\": %s may not include %s\n", FILENAME, FNR, inc, rule, incDir
    bad = 1
}
END { exit bad }
' "${files[@]}" && echo "Layers: every include follows $(basename "$table")." || {
    status=$?
    [ $status -eq 1 ] && echo "Layers: the includes above break $(basename "$table")." >&2
    exit $status
}
