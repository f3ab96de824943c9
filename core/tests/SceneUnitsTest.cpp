// A scene shows values in the units its settings object chooses.

#include "core/tests/CoreTestSupport.h"

#include "core/application/XScene.h"
#include "core/objects/XTransform.h"
#include "scenegraph/base/AttributeUnit.h"

#include <numbers>
#include <tuple>

namespace KQX::test {
namespace scene_units_test {

using SceneUnitsTest = SceneFixture;

TEST_F(SceneUnitsTest, DisplayValuesFollowTheSettingsUnits)
{
    const XTransform transform(scene().CreateNode(L"Transform"));
    {
        // The inner scope closes the change block before the values are read.
        XChangeBlock block(scene(), L"pose");
        transform.Attribute(L"TranslationX").SetFloat(1.5f);
        transform.Attribute(L"RotationX").SetFloat(std::numbers::pi_v<float> / 2);
    }
    // Metres and degrees by default.
    EXPECT_FLOAT_EQ(transform.Attribute(L"TranslationX").DisplayFloat(), 1.5f);
    // The stored quarter turn of pi/2 radians is shown as 90; the tolerance allows for rounding in
    // the conversion.
    EXPECT_NEAR(transform.Attribute(L"RotationX").DisplayFloat(), 90.0f, 1e-4f);
    {
        XChangeBlock block(scene(), L"units");
        scene().SceneSettings().LinearUnits().SetEnumeration(1); // centimetres
        scene().SceneSettings().AngularUnits().SetEnumeration(1); // radians
    }
    // Only the display changes with the settings: the stored 1.5 now reads as 1.5 * 100 = 150,
    // while the angle reads exactly as stored, because radians are the internal unit.
    EXPECT_FLOAT_EQ(transform.Attribute(L"TranslationX").DisplayFloat(), 150.0f);
    EXPECT_FLOAT_EQ(transform.Attribute(L"RotationX").DisplayFloat(), std::numbers::pi_v<float> / 2);
}

TEST_F(SceneUnitsTest, AnUnboundSceneLeavesValuesAlone)
{
    // This scene has no settings object to take units from, so the value must come back untouched.
    XScene unbound;
    float value = 1.5f;
    unbound.ConvertUnits(5, ToExternalUnits, value);
    EXPECT_EQ(value, 1.5f);
}

/// Sets the scene's unit settings in one change block.
void setUnits(XScene& scene, int linear, int mass, int angular)
{
    // One block covers all three settings and closes on return, so callers read units only after
    // the whole change has ended.
    XChangeBlock block(scene, L"units");
    scene.SceneSettings().LinearUnits().SetEnumeration(linear);
    scene.SceneSettings().MassUnits().SetEnumeration(mass);
    scene.SceneSettings().AngularUnits().SetEnumeration(angular);
}

TEST_F(SceneUnitsTest, UnitTextsFollowTheSettingsObject)
{
    struct Case {
        int linear, mass, angular;
        sg::AttributeUnit unit;
        const wchar_t* text;
    };
    // The linear choices seen here are 1 for centimetres, 2 for metres and 4 for feet; mass 3
    // gives pounds. The leading spaces belong to the expected text: none before the degree sign,
    // one before plain units and two before the stiffness and damping units.
    const Case cases[] = {
        {2, 1, 0, sg::UnitAngular, L"\u00b0"},
        {4, 1, 0, sg::UnitLinear, L" ft"},
        {1, 1, 0, sg::UnitStiffness, L"  N/cm"},
        {2, 1, 0, sg::UnitAngularDamping, L"  Nm/deg/s"},
        {2, 3, 1, sg::UnitDensity, L" lb/m3"},
        {2, 1, 0, sg::UnitTime, L""},
    };
    for (const Case& c : cases) {
        setUnits(scene(), c.linear, c.mass, c.angular);
        EXPECT_EQ(scene().Units(c.unit), c.text) << c.unit;
    }
    EXPECT_EQ(XDatabase::Undefined.Units(sg::UnitLinear), L"") << "a plain database names no units";
}

TEST_F(SceneUnitsTest, SettingsOutsideTheirChoicesGiveNoTextAndConvertNothing)
{
    struct Case {
        int linear, mass, angular;
        sg::AttributeUnit kindNamingIt; // a kind whose text names the bad setting
    };
    // Each case puts exactly one setting out of range, linear 6, mass 5 or angular 2, and pairs it
    // with a kind whose text needs that setting.
    for (const Case& c : {Case{6, 1, 0, sg::UnitAngularDamping}, Case{2, 5, 0, sg::UnitDensity},
                          Case{2, 1, 2, sg::UnitAngularVelocity}}) {
        setUnits(scene(), c.linear, c.mass, c.angular);
        // The odd value has to be stored as given; if it were clamped on the way in, the checks
        // below would test a valid setting.
        ASSERT_EQ(scene().SceneSettings().MassUnits().Enumeration(), c.mass) << "the setting is stored";
        EXPECT_EQ(scene().Units(c.kindNamingIt), L"") << c.kindNamingIt;
        float length = 2.0f;
        scene().ConvertUnits(sg::UnitLinear, ToExternalUnits, length);
        EXPECT_EQ(length, 2.0f) << "no kind converts while any setting is outside its choices";
    }
    // The settings are still those of the last case, with only the angular choice out of range.
    // The text for force does not name an angle, so it is still given.
    EXPECT_EQ(scene().Units(sg::UnitForce), L" N");
}

TEST_F(SceneUnitsTest, ListsMatricesAndVectorsConvertTheirLengths)
{
    setUnits(scene(), 1, 1, 0); // centimetres
    // A list of 16 floats is taken as a matrix, and only its translation, elements 12 to 14, is a
    // length. The 13 at index 12 becomes 1300, while the 16 at index 15 stays. A list of 15 is no
    // matrix and is left as it is.
    KQutils::Vector<float> sixteen(16), fifteen(15);
    for (std::size_t i = 0; i < 16; ++i)
        sixteen[i] = static_cast<float>(i + 1);
    for (std::size_t i = 0; i < 15; ++i)
        fifteen[i] = static_cast<float>(i + 1);
    const KQutils::Vector<float> fifteenBefore = fifteen;
    scene().ConvertUnits(ToExternalUnits, sixteen);
    scene().ConvertUnits(ToExternalUnits, fifteen);
    for (std::size_t i = 0; i < 16; ++i) {
        const float original = static_cast<float>(i + 1);
        EXPECT_EQ(sixteen[i], i >= 12 && i <= 14 ? original * 100.0f : original) << i;
    }
    EXPECT_EQ(fifteen, fifteenBefore);

    // The first three vectors are directions and keep their values; only the fourth, the
    // translation, is scaled by 100.
    XMatrix matrix(XVector3(0, 1, 0), XVector3(-1, 0, 0), XVector3(0, 0, 1), XVector3(1, 2, 3));
    scene().ConvertUnits(ToExternalUnits, matrix);
    EXPECT_EQ(matrix, XMatrix(XVector3(0, 1, 0), XVector3(-1, 0, 0), XVector3(0, 0, 1), XVector3(100, 200, 300)));
    scene().ConvertUnits(ToInternalUnits, matrix);
    // The way back may round, so the translation is compared within a tolerance and not exactly.
    EXPECT_TRUE(matrix.Translation().IsEqual(XVector3(1, 2, 3), 1e-5f));

    // Each component is converted on its own: pi becomes 180 and -pi/2 becomes -90.
    XVector3 angles(std::numbers::pi_v<float>, 0, -std::numbers::pi_v<float> / 2);
    scene().ConvertUnits(sg::UnitAngular, ToExternalUnits, angles);
    EXPECT_TRUE(angles.IsEqual(XVector3(180, 0, -90), 1e-4f));
}

TEST_F(SceneUnitsTest, DoublesKeepTheirPrecision)
{
    // 0.1 has no exact binary form, and its float and double values differ. The exact comparisons
    // would therefore fail if the value passed through a float on the way.
    double value = 0.1;
    scene().ConvertUnits(sg::UnitNone, ToExternalUnits, value);
    EXPECT_EQ(value, 0.1);
    scene().ConvertUnits(sg::UnitLinear, ToExternalUnits, value); // metres at the defaults
    EXPECT_EQ(value, 0.1);
}

/// A scene whose one conversion adds 1 to every value.
class OffsetScene : public XScene {
public:
    using XScene::ConvertUnits;
    // Declaring this override would hide the other ConvertUnits forms of the base class, so the
    // using declaration brings them back for the calls in the test below.
    void ConvertUnits(sg::AttributeUnit, XUnitConversionType, float& value) const override { value += 1.0f; }
};

TEST_F(SceneUnitsTest, OverridingTheSingleFloatFormChangesTheOtherForms)
{
    const OffsetScene offset;
    float single = 1.0f;
    // The cast picks the form that takes the kind as an int. It has to end in the override, which
    // turns 1 into 2.
    offset.ConvertUnits(static_cast<int>(sg::UnitMass), ToExternalUnits, single);
    EXPECT_EQ(single, 2.0f);
    XVector3 vector(1, 2, 3);
    offset.ConvertUnits(sg::UnitLinear, ToExternalUnits, vector);
    EXPECT_EQ(vector, XVector3(2, 3, 4));
    KQutils::Vector<float> list(16, 0.0f);
    offset.ConvertUnits(ToExternalUnits, list);
    // Out of sixteen zeros only elements 12 to 14 are converted, each to 1, so the sum is 3.
    // Including 11 and 15 shows that the neighbours are left alone.
    EXPECT_EQ(list[11] + list[12] + list[13] + list[14] + list[15], 3.0f);
    XMatrix matrix;
    offset.ConvertUnits(ToExternalUnits, matrix);
    // A default matrix has no translation, so adding 1 to each component gives (1, 1, 1).
    EXPECT_EQ(matrix.Translation(), XVector3(1, 1, 1));
}

} // namespace scene_units_test
} // namespace KQX::test
