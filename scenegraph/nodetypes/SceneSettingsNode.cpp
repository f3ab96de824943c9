#include "scenegraph/nodetypes/SceneSettingsNode.h"

#include "scenegraph/attributes/CompoundType.h"

#include <string>

namespace sg {

SceneSettingsNodeDef::SceneSettingsNodeDef()
{
    // The elements are plug-in entries made from an unnamed definition with
    // flags 0, owned by the array's definition.
    addAttributeDef(new db::TypedAttributeArrayDef<PluginAttribute>(
                        L"Plugins", new PluginAttributeDef(std::wstring(), 0), 0, 0, false),
                    SceneSettingsNode::Plugins);
    declareOptions(*this, SceneSettingsAttributes::ToolRows);
}

SceneSettingsNode::SceneSettingsNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_plugins(typedChild<PluginArray>(*this, Plugins))
{
    db::Attribute* tool = nullptr;
    bindOptions(*this, ToolRows, &tool);
    m_activeTool = tool->asEnum();
}

} // namespace sg
