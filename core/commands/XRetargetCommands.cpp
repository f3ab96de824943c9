/*
 * Runs each retarget command as one operation of the shared retargeting engine on the command's
 * scene, then copies the objects the engine reports into the command's results. The commands
 * differ only in the operation, which is passed as a member function pointer to one helper.
 */
#include "core/commands/XRetargetCommands.h"

#include "core/animation/XRetargeting.h"

namespace KQX {

namespace {

/// Runs one engine operation on `scene` and answers its results.
KQutils::Vector<XObject> runRetargeting(XRetargeting& (XRetargeting::*operation)(XScene*), XScene& scene)
{
    // The operation returns an engine reference, on which Results is called at once, before
    // another operation can run.
    KQutils::Vector<XObject> results;
    (XRetargeting::Instance.*operation)(&scene).Results(results);
    return results;
}

} // namespace

// Operation must take an XScene pointer and return an XRetargeting reference, or the pointer will
// not convert.
#define KQX_RETARGET_COMMAND_RUN(Class, Operation)                                                                \
    void X##Class::onRun()                                                                                         \
    {                                                                                                              \
        for (const XObject& result : runRetargeting(&XRetargeting::Operation, Scene()))                           \
            addResult(result);                                                                                     \
    }

KQX_RETARGET_COMMAND_RUN(RetargetAttach, Attach)
KQX_RETARGET_COMMAND_RUN(RetargetDetach, Detach)
KQX_RETARGET_COMMAND_RUN(RetargetSetJointsToOrigin, SetJointsToOrigin)
KQX_RETARGET_COMMAND_RUN(RetargetSetJointOrigins, SetJointOrigins)
KQX_RETARGET_COMMAND_RUN(RetargetSetJointReferent, SetJointReferent)
KQX_RETARGET_COMMAND_RUN(RetargetSetJointReferentToWorld, SetJointReferentToWorld)
KQX_RETARGET_COMMAND_RUN(RetargetResetJointReferents, ResetJointReferents)

#undef KQX_RETARGET_COMMAND_RUN

} // namespace KQX
