#include "scenegraph/nodetypes/JointNode.h"

#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

JointNodeDef::JointNodeDef() { addPointer<JointLimitNode>(L"JointLimit", JointNode::JointLimit, 0, 0); }

JointNode::JointNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_jointLimit(typedChild<db::Pointer<JointLimitNode>>(*this, JointLimit))
{
    // The look of a new joint. A joint being read keeps the definition's
    // defaults under the values read: a file leaves out values equal to
    // the defaults, so writing the look here would replace a stored
    // "Hidden" locator (the default 0) with a wireframe one.
    if (loading)
        return;
    m_showHierarchy->setValue(true);
    m_colour->m_red->setValue(200.0f / 255.0f);
    m_colour->m_green->setValue(200.0f / 255.0f);
    m_colour->m_blue->setValue(180.0f / 255.0f);
    option<BoneRadius>()->setValue(0.02f);
    option<LocatorRadius>()->setValue(0.03f);
    option<BoneStyle>()->setValue(0);
    option<LocatorStyle>()->setValue(LocatorWireframe);
    option<AxesStyle>()->setValue(0);
}

bool JointNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitJointNode(this); }
bool JointNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitJointNode(this); }

bool JointNode::isRootJoint() const { return getParent(0) == nullptr; }
bool JointNode::isFinalJoint() const { return getChildCount() == 0; }

void JointNode::computeBoundingBox()
{
    BoundingBoxAttribute& box = getBoundingBox();
    box.expand((*option<LocatorRadius>())());
    (*m_redraw)(); // brings "Redraw" up to date; its value is not used
    for (int i = 0, n = getChildCount(); i < n; ++i)
        if (auto* child = dynamic_cast<JointNode*>(getChild(i)))
            box.expand(KQP::Vector3((*child->option<TranslationX>())(), (*child->option<TranslationY>())(),
                                    (*child->option<TranslationZ>())()));
}

} // namespace sg
