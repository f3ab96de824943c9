#!/bin/sh
# Imports the staged module kqx into Debian's plain Python without a
# display: one process makes a joint and saves the scene, a second opens the
# file and finds the joint; a third runs an animator's script and prints
# what it prints in the program. Arguments: the module's folder, a work
# folder, the script.
set -eu
module_dir=$1
work=$2
script=$3
rm -rf "$work"
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY
export KQX_MODULE_DIR="$module_dir" KQX_SCENE="$work/joint.kvx"

/usr/bin/python3.11 -c '
import os, sys
sys.path.insert(0, os.environ["KQX_MODULE_DIR"])
import kqx
scene = kqx.Application.instance().activeScene()
scene.runCommand("CreateJoint")
joints = kqx.ObjectArray()
scene.objects("Joint", kqx.IsObjectType, joints)
assert len(joints) == 1, len(joints)
assert kqx.saveScene(os.environ["KQX_SCENE"]), "saved"
'
test -s "$KQX_SCENE"

# Standard output is the script's own: the core logs to standard error.
opened=$(/usr/bin/python3.11 -c '
import os, sys
sys.path.insert(0, os.environ["KQX_MODULE_DIR"])
import kqx
scene = kqx.Application.instance().activeScene()
joints = kqx.ObjectArray()
scene.objects("Joint", kqx.IsObjectType, joints)
assert len(joints) == 0, "a new scene has no joint"
assert kqx.openScene(os.environ["KQX_SCENE"]), "opened"
scene.objects("Joint", kqx.IsObjectType, joints)
assert len(joints) == 1, len(joints)
assert not kqx.openScene(os.environ["KQX_SCENE"] + ".missing")
print("found", len(joints), "joint")
')
echo "$opened"
test "$opened" = "found 1 joint"

# The script layer: kqx.scene() is the headless scene, arrays index and
# iterate; the animator's script prints the same as in the program.
/usr/bin/python3.11 -c '
import os, sys
sys.path.insert(0, os.environ["KQX_MODULE_DIR"])
import kqx
assert kqx.scene() is kqx.Application.instance().activeScene()
assert kqx.app is kqx.Application.instance()
kqx.scene().runCommand("CreateJoint")
joints = kqx.scene().objectsExact("Joint")
assert [j.objectType() for j in joints] == ["Joint"] and joints[-1].isValid()
'
output=$(cd "$work" && KQX_SCRIPT="$script" /usr/bin/python3.11 -c '
import os, sys
sys.path.insert(0, os.environ["KQX_MODULE_DIR"])
exec(open(os.environ["KQX_SCRIPT"]).read())
')
echo "$output"
echo "$output" | grep -qx "KNEE: 25 keys, 36.0 degrees at frame 12"
