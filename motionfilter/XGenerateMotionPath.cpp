#include "motionfilter/XGenerateMotionPath.h"

#include "motionfilter/XMotionFilter.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XDatabase.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"

#include <set>

namespace KQX {
template class XTypedObject<KQXMotionFilter::XGenerateMotionPathTable>;
template class XTypedDef<KQXMotionFilter::XGenerateMotionPathTable>;
} // namespace KQX

namespace KQXMotionFilter {

namespace {

/// The hips (the later one of two) and the feet under a kinematics
/// character, names compared exactly.
struct MotionTargets {
    KQX::XObject hips;
    std::set<KQX::XObject> feet;
};

MotionTargets findTargets(const KQX::XKinematicsCharacter& kinematics)
{
    MotionTargets targets;
    KQutils::Vector<KQX::XObject> transforms;
    kinematics.DescendantObjects(transforms, KQX::XTransform::TypeID, KQX::SupportsObjectType);
    for (const KQX::XObject& object : transforms) {
        const std::wstring& name = object.Name();
        if (name == L"Hips")
            targets.hips = object;
        else if (name == L"LeftFoot" || name == L"RightFoot")
            targets.feet.insert(object);
    }
    return targets;
}

} // namespace

KQX::XObject* XGenerateMotionPathDef::CreateObject(KQX::XDatabase& database, int objectID) const
{
    return objectID == KQX::XObject::InvalidID ? new XGenerateMotionPath
                                               : new XGenerateMotionPath(database.Object(objectID));
}

void XGenerateMotionPath::onRun()
{
    KQutils::Vector<KQX::XObject> characters;
    Scene().Objects(KQX::XCharacter::TypeID, KQX::IsObjectType, characters);
    int qualifying = 0;
    int analysed = 0;
    for (const KQX::XObject& object : characters) {
        const KQX::XCharacter character(object);
        if (character.IsEnvironmentCharacter())
            continue;
        const KQX::XKinematicsCharacter kinematics = character.KinematicsCharacter();
        if (!kinematics.IsValid())
            continue;
        const MotionTargets targets = findTargets(kinematics);
        if (!targets.hips.IsValid() || targets.feet.size() != 2)
            continue;
        ++qualifying;
        XMotionFilter<double> filter;
        filter.SetCharacter(character);
        filter.SetPathTargets(targets.feet);
        filter.SetOrientTarget(targets.hips);
        // A failed analysis has written its one line; its curves are empty
        // or unfitted, so nothing is built from them.
        if (filter.AnalyseMotion() == XMotionFilterStatus::eSuccess) {
            ++analysed;
            filter.GenerateTrajectory();
        }
    }
    // Said where the user sees it (the main window shows a command's error
    // in its status bar).
    if (qualifying == 0)
        KQX::XApplication::Instance().LogError(L"%ls", NoCharacterMessage);
    else if (analysed == 0)
        KQX::XApplication::Instance().LogError(L"%ls", NoPathMessage);
}

} // namespace KQXMotionFilter
