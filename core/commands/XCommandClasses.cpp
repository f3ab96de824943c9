// The one place where the command classes are instantiated: each class's
// type name, definition instance and live-handle counter exist here, once
// per process.

#include "core/commands/XCommandCatalogue.h"
#include "core/commands/XAllCommands.h"
#include "core/objects/XTypedObjectImpl.h"

namespace KQX {

// Gives the explicit instantiation definitions that answer the two extern template declarations in
// KQX_COMMAND_CLASS. For Copy it yields the definitions of XTypedObject<XCopyTable> and
// XTypedDef<XCopyTable>. The table alias has to be declared already, so the headers with the
// command classes come first. Every command class must pass through this macro exactly once: a
// class left out has no instantiation here for other files to link against, and a class named
// twice is a duplicate definition. KQX_PLAIN_COMMANDS receives the macro as its argument, while
// commands with options have a line of their own.
#define KQX_INSTANTIATE_COMMAND_CLASS(Class)                                                                       \
    template class XTypedObject<X##Class##Table>;                                                                  \
    template class XTypedDef<X##Class##Table>;

// Bases of the creation chain first.
KQX_INSTANTIATE_COMMAND_CLASS(CreateTransform)
KQX_INSTANTIATE_COMMAND_CLASS(CreateJoint)
KQX_INSTANTIATE_COMMAND_CLASS(CreateJointLimit)
KQX_INSTANTIATE_COMMAND_CLASS(CreatePrimitive)
KQX_PLAIN_COMMANDS(KQX_INSTANTIATE_COMMAND_CLASS)
KQX_INSTANTIATE_COMMAND_CLASS(AlignAxis)
KQX_INSTANTIATE_COMMAND_CLASS(AlignJointLimit)
KQX_INSTANTIATE_COMMAND_CLASS(AutoCreatePhysics)
KQX_INSTANTIATE_COMMAND_CLASS(BakeAnimation)
KQX_INSTANTIATE_COMMAND_CLASS(BakeSimulation)
KQX_INSTANTIATE_COMMAND_CLASS(Copy)
KQX_INSTANTIATE_COMMAND_CLASS(CreateKinematicsConstraint)
KQX_INSTANTIATE_COMMAND_CLASS(CreateMirrorConstraints)
KQX_INSTANTIATE_COMMAND_CLASS(CreatePhysicsBody)
KQX_INSTANTIATE_COMMAND_CLASS(CreatePhysicsConstraint)
KQX_INSTANTIATE_COMMAND_CLASS(CreatePhysicsJoint)
KQX_INSTANTIATE_COMMAND_CLASS(CreatePhysicsJointLimit)
KQX_INSTANTIATE_COMMAND_CLASS(ExportFile)
KQX_INSTANTIATE_COMMAND_CLASS(FitTrajectory)
KQX_INSTANTIATE_COMMAND_CLASS(FreezeTransform)
KQX_INSTANTIATE_COMMAND_CLASS(GenerateTrajectory)
KQX_INSTANTIATE_COMMAND_CLASS(ImportFile)
KQX_INSTANTIATE_COMMAND_CLASS(Mirror)
KQX_INSTANTIATE_COMMAND_CLASS(Paste)
KQX_INSTANTIATE_COMMAND_CLASS(SampleTrajectoryAdaptively)
KQX_INSTANTIATE_COMMAND_CLASS(SampleTrajectoryUniformly)

} // namespace KQX
