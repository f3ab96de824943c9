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
# The table itself must run one way, from the lowest floor up: every folder
# after a colon belongs to a library listed before the line's own library,
# or is a layer of the line's own library listed before the line.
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
# The line of `folder` may name `target` (a listed folder) only when
# `target` lies on a lower floor: an earlier library, or an earlier layer of
# its own library.
function isBelow(folder, target,    lib, targetLib) {
    lib = libraryOf(folder); targetLib = libraryOf(target)
    if (targetLib == lib) return order[target] < order[folder]
    return order[targetLib] < order[lib]
}
function checkFloors(folder,    n, i, j, entries, found) {
    n = split(allowed[folder], entries, /[ \t]+/)
    for (i = 1; i <= n; ++i) {
        # A layer may name the top of its library: the files no layer claims.
        if (entries[i] == "" || entries[i] == libraryOf(folder)) continue
        found = 0
        for (j = 1; j <= listed; ++j) {
            if (!inFolder(folderAt[j], entries[i])) continue
            found = 1
            if (!isBelow(folder, folderAt[j])) {
                printf "%s: \"%s\" names %s, which is listed on a floor above it\n", table, folder, folderAt[j] > "/dev/stderr"
                bad = 1
            }
        }
        if (!found && ruleOf(entries[i]) != "" && !isBelow(folder, ruleOf(entries[i]))) {
            printf "%s: \"%s\" names %s, which is listed on a floor above it\n", table, folder, entries[i] > "/dev/stderr"
            bad = 1
        }
    }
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
        order[folder] = ++listed
        folderAt[listed] = folder
    }
    bad = 0
    for (i = 1; i <= listed; ++i) checkFloors(folderAt[i])
    if (bad) {
        print table ": the table must list every floor before the folders above it." > "/dev/stderr"
        badTable = 1
        exit 2
    }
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
END { exit badTable ? 2 : bad }
' "${files[@]}" && echo "Layers: every include follows $(basename "$table")." || {
    status=$?
    [ $status -eq 1 ] && echo "Layers: the includes above break $(basename "$table")." >&2
    exit $status
}
