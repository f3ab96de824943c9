#pragma once
/// \file
/// sg::JointLook: what a frame draws of a joint apart from where it and its
/// children stand and the colour it is drawn in (ShapeBatches::addJoint):
/// its display values, and its own "Visible", which decides whether its
/// parent draws a bone to it. A renderer keeps the looks of a scene's
/// joints from frame to frame and reads them again only when one of the
/// attributes they come from changes (Renderer.cpp).

#include <vector>

namespace db {
class Attribute;
}

namespace sg {

class JointNode;

struct JointLook {
    float locatorRadius = 0.0f;
    float boneRadius = 0.0f;
    int locatorStyle = 0;
    int axesStyle = 0;
    bool showsHierarchy = false;
    bool solidBones = false;
    bool visible = true;

    bool operator==(const JointLook&) const = default;
};

/// The joint's look as its attributes hold it now.
JointLook jointLookOf(JointNode& joint);
/// Appends the attributes jointLookOf reads.
void appendJointLookAttributes(JointNode& joint, std::vector<db::Attribute*>& out);

} // namespace sg
