// KQX::XRetarget and KQX::XJointRetargetParams: their defaults and
// rebuilding a retarget node's solver.

#include "core/objects/XDependencyObjects.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/nodetypes/RetargetNode.h"

namespace KQX {

const std::wstring XRetarget::DefaultName = L"Retargeter";

const std::wstring XJointRetargetParams::DefaultSuffix = L"_retarget";

void XRetarget::Initialise()
{
    // Validity includes the node type test, so the node is a retarget node.
    if (IsValid())
        static_cast<sg::RetargetNode*>(getNode())->Initialise();
}

void XJointRetargetParams::onInitialize()
{
    // Deliberately past the transform and render-object defaults: the
    // parameters keep the node's own values.
    XObject::onInitialize();
}

} // namespace KQX
