# An animator's script: a three-joint leg with joint limits whose knee bends
# 3 degrees a frame from frame 0 to 24 at 24 frames a second. It prints the
# knee's key count and, at frame 12, its angle in the scene's display unit.
# The classes take internal units: seconds and radians.
import math

import kqx

scene = kqx.scene()
hip = kqx.Joint(scene.createObject("Joint"))
knee = kqx.Joint(scene.createObject("Joint", hip))
ankle = kqx.Joint(scene.createObject("Joint", knee))
for joint in (hip, knee, ankle):
    joint.createJointLimit()
knee.setTranslation(0, -0.45, 0)
ankle.setTranslation(0, -0.42, 0)

bend = knee.RotationX.createAnimation()
for frame in range(25):
    bend.setKeyframe(frame / 24, math.radians(3 * frame))

scene.SceneSettings.setFrame(12)
print("KNEE:", bend.keyframeCount(), "keys,", round(knee.RotationX.displayFloat(), 3), "degrees at frame 12")
