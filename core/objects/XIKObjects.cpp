// KQX::XIKHandle and KQX::XIKSolver: the handle's defaults and the objects
// its references name, and rebuilding a solver node's solver.

#include "core/objects/XAttribute.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/nodetypes/IKSolverNode.h"

namespace KQX {

const std::wstring XIKHandle::DefaultName = L"ikHandle";
const std::wstring XIKHandle::DefaultSuffix = L"_IK";
const XColour XIKHandle::DefaultColour(1.0f, 0.0f, 0.4f, 1.0f);

const std::wstring XIKSolver::DefaultName = L"IKSolver";

void XIKHandle::onInitialize()
{
    XTransform::onInitialize();
    SetColour(DefaultColour);
}

XIKSolver XIKHandle::Solver() const { return XIKSolver(IKSolverReference().ObjectRef()); }

XJoint XIKHandle::RootJoint() const { return XJoint(IKRootReference().ObjectRef()); }

XTransform XIKHandle::EndEffectorTransform() const { return XTransform(IKEffectorReference().ObjectRef()); }

void XIKSolver::Initialise()
{
    // Validity includes the node type test, so the node is a solver node.
    if (IsValid())
        static_cast<sg::IKSolverNode*>(getNode())->Initialise();
}

} // namespace KQX
