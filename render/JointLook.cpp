/*
 * Copies a joint's display attributes into a plain JointLook value, and lists those same
 * attributes so that Renderer can drop its kept looks when one of them changes.
 */
#include "render/JointLook.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "render/ShapeBatches.h"
#include "scenegraph/nodetypes/JointNode.h"

namespace sg {

JointLook jointLookOf(JointNode& joint)
{
    JointLook look;
    look.locatorRadius = joint.option<JointAttributes::LocatorRadius>()->getValue();
    look.boneRadius = joint.option<JointAttributes::BoneRadius>()->getValue();
    look.locatorStyle = (*joint.option<JointAttributes::LocatorStyle>())();
    look.axesStyle = (*joint.option<JointAttributes::AxesStyle>())();
    look.showsHierarchy = showsHierarchy(joint);
    look.solidBones = (*joint.option<JointAttributes::BoneStyle>())() == 1;
    look.visible = joint.getVisible()();
    return look;
}

// An attribute newly read in jointLookOf has to be added here too, or a kept look goes stale
// unnoticed.
void appendJointLookAttributes(JointNode& joint, std::vector<db::Attribute*>& out)
{
    out.insert(out.end(), {joint.option<JointAttributes::LocatorRadius>(), joint.option<JointAttributes::BoneRadius>(),
                           joint.option<JointAttributes::LocatorStyle>(), joint.option<JointAttributes::AxesStyle>(),
                           joint.option<JointAttributes::BoneStyle>(), &joint.getVisible()});
    // A null result is skipped, which keeps null pointers out of the list Renderer checks against
    // each commit.
    if (db::Attribute* show = joint.getAttribute(RenderableNode::ShowHierarchyIndex))
        out.push_back(show);
}

} // namespace sg
