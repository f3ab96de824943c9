/*
 * Registers the IK handle's attributes on top of the transform's and caches typed pointers to five
 * of them. Nothing here calculates a value.
 */
#include "scenegraph/nodetypes/IKHandleNode.h"

#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/IKSolverNode.h"

namespace sg {

IKHandleNodeDef::IKHandleNodeDef()
{
    addPointer<IKSolverNode>(L"IKSolver", IKHandleNode::IKSolver, 0, 0);
    addPointer<TransformNode>(L"IKRoot", IKHandleNode::IKRoot, 0, 0);
    addPointer<TransformNode>(L"IKEffector", IKHandleNode::IKEffector, 0, 0);
    // The table covers 54 to 56 only; declaring it between the pointers and the compound keeps
    // registration in index order, 51 to 58.
    declareOptions(*this, IKHandleAttributes::Rows);
    addCompound(new IKHandleParamsAttributeDef(L"SolverParameters", 0), IKHandleNode::SolverParameters);
    addBool(L"IsPrimary", IKHandleNode::IsPrimary, 0, 0, true);
}

// Each typed lookup must name the type registered at that index in the def.
IKHandleNode::IKHandleNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading), m_solver(typedChild<db::Pointer<IKSolverNode>>(*this, IKSolver)),
      m_root(typedChild<db::Pointer<TransformNode>>(*this, IKRoot)),
      m_effector(typedChild<db::Pointer<TransformNode>>(*this, IKEffector)),
      m_solverParameters(typedChild<IKHandleParamsAttribute>(*this, SolverParameters)),
      m_isPrimary(typedChild<db::BoolAttribute>(*this, IsPrimary))
{
}

} // namespace sg
