// A scene's display units: the conversion and the unit texts its settings
// object chooses.

#include "core/application/XScene.h"
#include "core/objects/XSceneSettings.h"
#include "core/values/XUnits.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"

#include <optional>

namespace KQX {

namespace {

/// The conversion of the scene's settings object; none while it is unbound.
/// Read from the settings node's own members: the four attribute handles
/// the settings object would hand out, made and resolved for every value
/// converted, cost more than the conversion, and a shown pane converts each
/// value it reads on every tick of playback.
std::optional<XUnitConversion> conversionOf(const XSceneSettings& settings)
{
    const auto* node =
        settings.IsValid() ? dynamic_cast<const sg::SceneSettingsNode*>(settings.getNode()) : nullptr;
    if (!node)
        return std::nullopt;
    using Row = sg::SceneSettingsAttributes;
    XUnitConversion conversion;
    conversion.LinearUnits = node->option<Row::LinearUnits>()->getValue();
    conversion.MassUnits = node->option<Row::MassUnits>()->getValue();
    conversion.AngularUnits = node->option<Row::AngularUnits>()->getValue();
    conversion.FrameRate = node->option<Row::FrameRate>()->getValue();
    return conversion;
}

/// A 4-by-4 matrix held as a list has this many values, its translation at
/// the elements from TranslationElement on.
constexpr std::size_t MatrixListSize = 16;
constexpr std::size_t TranslationElement = 12;

} // namespace

std::wstring XScene::Units(int unit) const
{
    const std::optional<XUnitConversion> conversion = conversionOf(SceneSettings());
    return conversion ? conversion->Text(unit) : std::wstring();
}

void XScene::ConvertUnits(int unit, XUnitConversionType type, double& value) const
{
    if (const std::optional<XUnitConversion> conversion = conversionOf(SceneSettings()))
        conversion->Convert(unit, type, value);
}

void XScene::ConvertUnits(sg::AttributeUnit unit, XUnitConversionType type, float& value) const
{
    if (const std::optional<XUnitConversion> conversion = conversionOf(SceneSettings()))
        conversion->Convert(unit, type, value);
}

void XScene::ConvertUnits(int unit, XUnitConversionType type, float& value) const
{
    ConvertUnits(static_cast<sg::AttributeUnit>(unit), type, value);
}

void XScene::ConvertUnits(sg::AttributeUnit unit, XUnitConversionType type, XVector3& value) const
{
    float x = value.X(), y = value.Y(), z = value.Z();
    ConvertUnits(unit, type, x);
    ConvertUnits(unit, type, y);
    ConvertUnits(unit, type, z);
    value.Set(x, y, z);
}

void XScene::ConvertUnits(XUnitConversionType type, KQutils::Vector<float>& values) const
{
    if (values.size() != MatrixListSize)
        return;
    for (std::size_t i = TranslationElement; i < TranslationElement + 3; ++i)
        ConvertUnits(sg::UnitLinear, type, values[i]);
}

void XScene::ConvertUnits(XUnitConversionType type, XMatrix& value) const
{
    XVector3 translation = value.Translation();
    ConvertUnits(sg::UnitLinear, type, translation);
    value.SetTranslation(translation);
}

} // namespace KQX
