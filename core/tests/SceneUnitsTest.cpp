// A scene shows values in the units its settings object chooses.

#include "core/tests/CoreTestSupport.h"

#include "core/application/XScene.h"
#include "core/objects/XTransform.h"

#include <numbers>

namespace KQX::test {
namespace scene_units_test {

using SceneUnitsTest = SceneFixture;

TEST_F(SceneUnitsTest, DisplayValuesFollowTheSettingsUnits)
{
    const XTransform transform(scene().CreateNode(L"Transform"));
    {
        XChangeBlock block(scene(), L"pose");
        transform.Attribute(L"TranslationX").SetFloat(1.5f);
        transform.Attribute(L"RotationX").SetFloat(std::numbers::pi_v<float> / 2);
    }
    // Metres and degrees by default.
    EXPECT_FLOAT_EQ(transform.Attribute(L"TranslationX").DisplayFloat(), 1.5f);
    EXPECT_NEAR(transform.Attribute(L"RotationX").DisplayFloat(), 90.0f, 1e-4f);
    {
        XChangeBlock block(scene(), L"units");
        scene().SceneSettings().LinearUnits().SetEnumeration(1); // centimetres
        scene().SceneSettings().AngularUnits().SetEnumeration(1); // radians
    }
    EXPECT_FLOAT_EQ(transform.Attribute(L"TranslationX").DisplayFloat(), 150.0f);
    EXPECT_FLOAT_EQ(transform.Attribute(L"RotationX").DisplayFloat(), std::numbers::pi_v<float> / 2);
}

TEST_F(SceneUnitsTest, AnUnboundSceneLeavesValuesAlone)
{
    XScene unbound;
    float value = 1.5f;
    unbound.ConvertUnits(5, ToExternalUnits, value);
    EXPECT_EQ(value, 1.5f);
}

} // namespace scene_units_test
} // namespace KQX::test
