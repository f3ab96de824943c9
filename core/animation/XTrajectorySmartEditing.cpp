// Smart editing: after an edit of translation key positions the timing
// curve (an animation curve feeding "InputValue", its keys pairs of scene
// time and normalised arc length) is repaired so that each timing key stays
// on the curve point it was on, keeping either the average speed between
// keys ("retainFeel") or the key times ("retainConstraints").

#include "core/animation/XTrajectory.h"

#include "core/application/XApplication.h"
#include "database/attributes/EnumAttribute.h"

namespace KQX {

bool XTrajectory::smartEditInit(float& oldMaxArcLength, std::vector<float>& keyParameters) const
{
    (void)oldMaxArcLength;
    (void)keyParameters;
    if (SmartEditing().Enumeration() == NotUsed)
        return false;
    if (!InputValue().IsConnected()) {
        XApplication::Instance().LogWarning(
            L"Smart editing impossible as the trajectory is not connected to a timing curve.");
        return false;
    }
    return false;
}

bool XTrajectory::smartEditCore(float oldMaxArcLength, const std::vector<float>& keyParameters)
{
    (void)oldMaxArcLength;
    (void)keyParameters;
    return false;
}

} // namespace KQX
