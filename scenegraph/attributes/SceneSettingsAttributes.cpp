/*
 * Declares the children of the scene-wide settings compounds and binds typed pointers to them. The
 * definition adds each child under an index and the attribute's constructor reads it back by that
 * index, so both sides have to agree on number and type.
 */
#include "scenegraph/attributes/SceneSettingsAttributes.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/StringAttribute.h"

namespace sg {

namespace {

// The position in the list is the stored value, so reordering the names would change what existing
// values mean.
const std::vector<std::wstring>& displayModeNames()
{
    static const std::vector<std::wstring> names{L"Normal", L"XRay"};
    return names;
}

// Here too the position is the value: 2 is "Detailed".
const std::vector<std::wstring>& headsUpModeNames()
{
    static const std::vector<std::wstring> names{L"None", L"Standard", L"Detailed"};
    return names;
}

} // namespace

RenderSettingsAttributeDef::RenderSettingsAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    addNodePointerArray<CameraNode>(L"ViewportCamera", 0, 0);
    addEnumArray(L"ViewportDisplayMode", 1, 0, displayModeNames(), 0, 0);
    addEnumArray(L"ViewportHeadsUpMode", 2, 0, headsUpModeNames(), 0, 0);
}

RenderSettingsAttribute::RenderSettingsAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    // CameraNode has to match the type given to addNodePointerArray for child 0. The three arrays
    // are separate children, and nothing here keeps their lengths equal.
    m_viewportCamera = typedChild<db::PointerArray<CameraNode>>(*this, 0);
    m_viewportDisplayMode = getAttribute(1)->asEnumArray();
    m_viewportHeadsUpMode = getAttribute(2)->asEnumArray();
}

DebugAttributeDef::DebugAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags) {}

DebugAttribute::DebugAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
}

PluginAttributeDef::PluginAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    // Only the file name takes the compound's flags; the switch below has flags 0.
    addString(L"Filename", 0, flags, 0, std::wstring());
    addBool(L"LoadOnStartup", 1, 0, 0, false);
}

PluginAttribute::PluginAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_filename = getAttribute(0)->asString();
    m_loadOnStartup = getAttribute(1)->asBool();
}

} // namespace sg
