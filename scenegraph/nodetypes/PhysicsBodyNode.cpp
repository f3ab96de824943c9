/*
 * Derives a rigid body's mass on request: the inherited computation runs first, and a request for
 * "Mass" then multiplies volume by density.
 */
#include "scenegraph/nodetypes/PhysicsBodyNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

PhysicsBodyNode::PhysicsBodyNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool PhysicsBodyNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitPhysicsBodyNode(this); }
bool PhysicsBodyNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitPhysicsBodyNode(this); }

void PhysicsBodyNode::compute(db::Attribute* attribute)
{
    // This runs for every attribute, because the early return below would otherwise leave the
    // primitive's own outputs uncomputed.
    OptionNode::compute(attribute);
    db::FloatAttribute* mass = option<Mass>();
    if (attribute != mass)
        return;
    // A volume of 0.5 at the default density of 1000 stores a mass of 500.
    const float density = (*option<Density>())();
    mass->setValue((*option<Volume>())() * density);
}

} // namespace sg
