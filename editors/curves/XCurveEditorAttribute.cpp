#include "editors/curves/XCurveEditorAttribute.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "scenegraph/base/AttributeUnit.h"

namespace KQXUI {

XCurveEditorAttribute::XCurveEditorAttribute(const std::wstring& path)
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application || path.empty())
        return;
    m_scene = &application->ActiveScene();
    m_attribute = KQX::XAttribute(*m_scene, path);
    // A valid attribute without a curve has nothing to draw or drag.
    m_counts = m_attribute.IsValid() && m_attribute.IsAnimated();
    if (m_counts)
        m_animation = m_attribute.Animation();
}

float XCurveEditorAttribute::convertTime(float value, bool toDisplay) const
{
    if (m_scene)
        m_scene->ConvertUnits(sg::UnitTime, toDisplay ? KQX::ToExternalUnits : KQX::ToInternalUnits, value);
    return value;
}

float XCurveEditorAttribute::convertValue(float value, bool toDisplay) const
{
    if (m_scene && m_attribute.IsValid())
        m_scene->ConvertUnits(m_attribute.Units(), toDisplay ? KQX::ToExternalUnits : KQX::ToInternalUnits, value);
    return value;
}

float XCurveEditorAttribute::TimeToDisplay(float time) const { return convertTime(time, true); }
float XCurveEditorAttribute::TimeToInternal(float time) const { return convertTime(time, false); }
float XCurveEditorAttribute::ValueToDisplay(float value) const { return convertValue(value, true); }
float XCurveEditorAttribute::ValueToInternal(float value) const { return convertValue(value, false); }

} // namespace KQXUI
