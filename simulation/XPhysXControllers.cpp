/*
 * Binds each neutral controller to a character, a part index and, except for active animation, a
 * runtime controller that does the work. The shared template turns the neutral controller's hooks
 * into runtime calls: create and attach, switch on and off, read the frame. The concrete
 * constructors choose the modes, then call Initialize() as their last step.
 */
#include "simulation/XPhysXControllers.h"

#include "simulation/XPhysXCharacter.h"

namespace KQXSimulation {

namespace {

/// The joint whose body a controller drives: a terminating joint has none
/// of its own and moves with its parent's.
KQX::XPhysicsJoint drivenJoint(const KQX::XPhysicsJoint& joint)
{
    return joint.IsTerminatingPhysicsJoint() ? joint.ParentPhysicsJoint() : joint;
}

} // namespace

// The part index is looked up once, here, and has no setter, so a controller stays on the same
// body for its whole life.
XPhysXController::XPhysXController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint)
    : m_character(character), m_partIndex(character.PhysicsObjectIndex(drivenJoint(joint)))
{
}

template <class Runtime, class Neutral>
template <class... RuntimeArguments>
XPhysXRuntimeController<Runtime, Neutral>::XPhysXRuntimeController(XPhysXCharacter& character,
                                                                   const KQX::XPhysicsJoint& joint,
                                                                   int constraintIndex,
                                                                   RuntimeArguments... arguments)
    : Runtime(arguments...), XPhysXController(character, joint), Neutral(character, joint, constraintIndex)
{
    // Runtime is the first base, so it is built before PartIndex() has a value; the character and
    // part can therefore only be handed over in the body.
    Runtime::setCharacter(&character);
    Runtime::setControlledPart(&character, PartIndex());
}

template <class Runtime, class Neutral>
void XPhysXRuntimeController<Runtime, Neutral>::doInitialize()
{
    Runtime::create();
    Runtime::attach();
    // Leaves isActive() false, so the first doSetConstraintEnabled(true) really activates.
    Runtime::deactivate();
}

template <class Runtime, class Neutral>
void XPhysXRuntimeController<Runtime, Neutral>::doFinalize()
{
    // Undoes doInitialize in reverse order, and deactivates without asking isActive() first.
    Runtime::deactivate();
    Runtime::detach();
    Runtime::release();
}

template <class Runtime, class Neutral>
void XPhysXRuntimeController<Runtime, Neutral>::doSetConstraintEnabled(bool enabled)
{
    // The runtime's own state is compared, not a stored flag: enabled twice in a row calls
    // activate() once, and the second call does nothing.
    const bool active = Runtime::isActive();
    if (enabled && !active)
        Runtime::activate();
    else if (!enabled && active)
        Runtime::deactivate();
}

template <class Runtime, class Neutral>
KQX::XMatrix XPhysXRuntimeController<Runtime, Neutral>::doGetControllerWorldFrame() const
{
    // Starts as the identity, so anything getWorldFrame leaves unwritten stays identity.
    KQP::Matrix34 frame(1);
    Runtime::getWorldFrame(frame);
    return KQX::XMatrix(frame);
}

// The members are defined in this source file, so other files link against these instantiations.
// The constructor is itself a template and is not covered by them; the derived constructors below
// instantiate it, so a new derived class has to be built in this file too.
template class XPhysXRuntimeController<OPL::PhX::PhysXKQPDController, XForceController>;
template class XPhysXRuntimeController<OPL::PhX::PhysXKeyframeController, XPositionController>;
template class XPhysXRuntimeController<OPL::PhX::PhysXKeyframeController, XVelocityController>;

// Force -------------------------------------------------------------------------

XPhysXForceController::XPhysXForceController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint,
                                             int constraintIndex)
    : XPhysXPDBase(character, joint, constraintIndex, 0, static_cast<kqc::Allocator*>(nullptr))
{
    setReactionTarget(&character, 0);
    setMode(1);
    setReactionMode(0);
    // Called from the concrete class, since virtual calls made inside a base constructor would not
    // reach this class's overrides.
    Initialize();
}

void XPhysXForceController::doSetControllerDriveFrame(const KQP::Matrix34& frame, bool translationX,
                                                      bool translationY, bool translationZ, bool rotationX,
                                                      bool rotationY, bool rotationZ)
{
    // The hook gets active axes and the runtime wants free ones, so each flag is inverted, and
    // rotation goes before translation. With only rotationX active the flags are false, true, true
    // for rotation and true, true, true for translation.
    setFreeAxes(!rotationX, !rotationY, !rotationZ, nullptr, -1, frame, !translationX, !translationY, !translationZ,
                nullptr, -1, frame);
}

// Position and velocity -----------------------------------------------------------

template <class Neutral>
XPhysXKeyframeDriven<Neutral>::XPhysXKeyframeDriven(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint,
                                                    int constraintIndex, int velocityMode)
    // The keyframe controller keeps the character it is built with for its
    // actor look-ups: it gets the character and part at once (the same that
    // setCharacter and setControlledPart give it again).
    : XPhysXRuntimeController<OPL::PhX::PhysXKeyframeController, Neutral>(
          character, joint, constraintIndex, static_cast<kqc::Allocator*>(nullptr),
          static_cast<OPL::PhX::PhysXCharacterInterface*>(&character),
          character.PhysicsObjectIndex(drivenJoint(joint)), std::uint8_t(0))
{
    // Needs this-> because the base depends on a template parameter. Position passes 0 and
    // velocity 1, both before Initialize() runs.
    this->setVelocityMode(velocityMode);
}

XPhysXPositionController::XPhysXPositionController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint,
                                                   int constraintIndex)
    : XPhysXKeyframeDriven<XPositionController>(character, joint, constraintIndex, 0)
{
    Initialize();
}

XPhysXVelocityController::XPhysXVelocityController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint,
                                                   int constraintIndex)
    : XPhysXKeyframeDriven<XVelocityController>(character, joint, constraintIndex, 1)
{
    Initialize();
}

// Active animation ------------------------------------------------------------------

XPhysXActiveAnimationController::XPhysXActiveAnimationController(XPhysXCharacter& character,
                                                                 const KQX::XPhysicsJoint& joint)
    : XActiveAnimationController(character, joint), XPhysXController(character, joint)
{
    // doInitialize is empty in this class, so no runtime controller is created.
    Initialize();
}

} // namespace KQXSimulation
