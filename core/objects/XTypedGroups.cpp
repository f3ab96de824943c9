// The three kinds of object group: their policies, the constant policy of
// each kind, and the physics joints of a collision group.

#include "core/objects/XGroupsAndSettings.h"

#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"

namespace KQX {

// Constant-initialised: no static constructor runs, so the policies are
// ready before any other library's start-up code asks them.
constinit const XDisplayGroupPolicy XDisplayGroup::Policy{};
constinit const XSelectionGroupPolicy XSelectionGroup::Policy{};
constinit const XCollisionGroupPolicy XCollisionGroup::Policy{};

XDisplayGroupPolicy::~XDisplayGroupPolicy() = default;
XSelectionGroupPolicy::~XSelectionGroupPolicy() = default;
XCollisionGroupPolicy::~XCollisionGroupPolicy() = default;

bool XCollisionGroupPolicy::SupportsAssociatedObjects(const XObject& object,
                                                      KQutils::Vector<XObject>& associated) const
{
    const XPhysicsBody body(object);
    if (!body.IsValid())
        return false;
    const XPhysicsJoint joint = body.PhysicsJoint();
    if (!joint.IsValid())
        return false;
    associated.push_back(joint);
    return true;
}

bool XCollisionGroupPolicy::SupportsObject(const XObject& object) const
{
    return object.IsValid() && object.ObjectType() == XPhysicsJoint::TypeID;
}

XCollisionGroup& XCollisionGroup::PhysicsJoints(KQutils::Vector<XObject>& out) const
{
    out.clear();
    KQutils::Vector<XObject> members;
    Objects(members);
    for (const XObject& member : members)
        if (XPhysicsJoint(member).IsValid())
            out.push_back(member);
    return const_cast<XCollisionGroup&>(*this);
}

} // namespace KQX
