#pragma once
/// \file
/// "CreatePhysicsBody": gives every selected physics joint a physics body;
/// a selected body grows a chain (a child physics joint with a constraint
/// and a body) when `CreateChain` is on; with nothing usable selected it
/// builds a free-standing physics joint with one body, lifted by the body's
/// size and, with `Characterize`, wrapped in a new editable character whose
/// kinematics joint drives it. Bodies take the primitive and material
/// options, may be sized to their bone, and end up selected.

#include "core/creation/XCreatePrimitive.h"

namespace KQX {

class XPhysicsBody;
class XPhysicsJoint;

#define KQX_PHYSICS_BODY_OPTION(Name)                                                                              \
    XAttribute Name() const { return Attribute(sg::CreatePhysicsBodyOptions::Name); }

KQX_OPTIONS_COMMAND(CreatePhysicsBody, XCreatePrimitive, CreatePhysicsBodyNode,
    KQX_PHYSICS_BODY_OPTION(AutoSize)
    KQX_PHYSICS_BODY_OPTION(Characterize)
    KQX_PHYSICS_BODY_OPTION(CreateChain)
    KQX_PHYSICS_BODY_OPTION(Density)
    KQX_PHYSICS_BODY_OPTION(DynamicFriction)
    KQX_PHYSICS_BODY_OPTION(Restitution)
    KQX_PHYSICS_BODY_OPTION(SkinWidth)
    KQX_PHYSICS_BODY_OPTION(StaticFriction)
protected:
    /// The primitive defaults, then the body colour, a shaded 0.2 x 0.2 x
    /// 0.35 box and the material defaults; all three switches on.
    void onInitialize() override;
    void onRun() override;

private:
    /// Copies the primitive and material options onto `body`.
    void copyBodyOptions(XPhysicsBody& body) const;
    /// The free-standing physics joint with one body (nothing usable was
    /// selected); appends what it makes to the results and to `created`.
    void createFreeStandingBody(KQutils::Vector<XObject>& created);
)

#undef KQX_PHYSICS_BODY_OPTION

} // namespace KQX
