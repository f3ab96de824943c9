#include "scenegraph/attributes/ColourTypes.h"

#include "database/attributes/FloatAttribute.h"

#include <cfloat>

namespace sg {

ColourAttributeDef::ColourAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    addFloat(L"Red", 0, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Green", 1, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Blue", 2, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Opacity", 3, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
}

ColourAttribute::ColourAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_red = getAttribute(0)->asFloat();
    m_green = getAttribute(1)->asFloat();
    m_blue = getAttribute(2)->asFloat();
    m_opacity = getAttribute(3)->asFloat();
}

void ColourAttribute::setColour(float red, float green, float blue, float opacity)
{
    m_red->setValue(red);
    m_green->setValue(green);
    m_blue->setValue(blue);
    m_opacity->setValue(opacity);
}

void ColourAttribute::getColour(float& red, float& green, float& blue, float& opacity) const
{
    red = (*m_red)();
    green = (*m_green)();
    blue = (*m_blue)();
    opacity = (*m_opacity)();
}

} // namespace sg
