/*
 * Runs the IK commands by handing each command's scene to one shared inverse kinematics service;
 * rig creation is the one that also passes objects back as command results.
 */
#include "core/commands/XIKCommands.h"

#include "core/animation/XInverseKinematics.h"

namespace KQX {

namespace {

XInverseKinematics& service() { return XInverseKinematics::Instance; }

} // namespace

void XCreateIKRig::onRun()
{
    KQutils::Vector<XObject> made;
    // Objects are added in the order Results lists them; an empty list adds none.
    service().CreateRig(Scene()).Results(made);
    for (const XObject& object : made)
        addResult(object);
}

void XSetIKBindPose::onRun() { service().SetBindPose(Scene()); }
void XClearLastIKBindPose::onRun() { service().ClearLastBindPose(Scene()); }
void XClearAllIKBindPoses::onRun() { service().ClearAllBindPoses(Scene()); }
void XSetIKRootJoints::onRun() { service().SetRootJoints(Scene()); }
void XSetIKEndEffectors::onRun() { service().SetEndEffectors(Scene()); }
void XSetIKPoleVectorPairs::onRun() { service().SetPoleVectorPairs(Scene()); }

} // namespace KQX
