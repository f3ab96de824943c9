#include "scenegraph/nodetypes/LightNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

LightNode::LightNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
    // The colour compound's members all default to 1; only the ambient
    // colour starts otherwise. A light being read keeps the defaults under
    // the values read, as the file leaves out values equal to them.
    if (loading)
        return;
    ColourAttribute& ambient = *option<AmbientColour>();
    ambient.m_red->setValue(0.0f);
    ambient.m_green->setValue(0.0f);
    ambient.m_blue->setValue(0.0f);
    ambient.m_opacity->setValue(1.0f);
}

bool LightNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitLightNode(this); }
bool LightNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitLightNode(this); }

} // namespace sg
