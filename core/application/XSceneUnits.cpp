// A scene's display units: the conversion its settings object chooses.

#include "core/application/XScene.h"
#include "core/values/XUnits.h"

#include <optional>

namespace KQX {

namespace {

/// The conversion of the scene's settings object; none while it is unbound.
std::optional<XUnitConversion> conversionOf(const XSceneSettings& settings)
{
    if (!settings.IsValid())
        return std::nullopt;
    XUnitConversion conversion;
    conversion.LinearUnits = settings.LinearUnits().Enumeration();
    conversion.MassUnits = settings.MassUnits().Enumeration();
    conversion.AngularUnits = settings.AngularUnits().Enumeration();
    conversion.FrameRate = settings.FrameRate().Float();
    return conversion;
}

template <typename Value>
void convert(const XScene& scene, int unit, XUnitConversionType type, Value& value)
{
    if (const std::optional<XUnitConversion> conversion = conversionOf(scene.SceneSettings()))
        conversion->Convert(unit, type, value);
}

} // namespace

void XScene::ConvertUnits(int unit, XUnitConversionType type, double& value) const
{
    convert(*this, unit, type, value);
}

void XScene::ConvertUnits(int unit, XUnitConversionType type, float& value) const
{
    convert(*this, unit, type, value);
}

} // namespace KQX
