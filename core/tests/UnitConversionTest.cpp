// The conversion between internal and display units that a scene applies.

#include "core/values/XUnits.h"
#include "scenegraph/base/AttributeUnit.h"

#include <gtest/gtest.h>

namespace KQX::test {
namespace unit_conversion_test {

/// `value` of `unit` converted with `units` in `direction`.
float converted(const XUnitConversion& units, int unit, float value, XUnitConversionType direction = ToExternalUnits)
{
    units.Convert(unit, direction, value);
    return value;
}

XUnitConversion withLinear(int linear)
{
    XUnitConversion units;
    units.LinearUnits = linear;
    return units;
}

TEST(UnitConversionTest, FactorsByKindAndDirection)
{
    const XUnitConversion defaults; // metres, kilograms, degrees, 24 fps
    XUnitConversion pounds;
    pounds.MassUnits = 3;
    XUnitConversion radians;
    radians.AngularUnits = 1;
    struct Case {
        const char* label;
        XUnitConversion units;
        int unit;
        float value;
        XUnitConversionType direction;
        float expected;
    };
    const Case cases[] = {
        {"radians to degrees", defaults, sg::UnitAngular, 1, ToExternalUnits, 57.29578f},
        {"degrees to radians", defaults, sg::UnitAngularVelocity, 180, ToInternalUnits, 180 * 0.017453292f},
        {"seconds to frames", defaults, sg::UnitTime, 1, ToExternalUnits, 24},
        {"frames to seconds", defaults, sg::UnitTime, 12, ToInternalUnits, 0.5f},
        {"density at the defaults", defaults, sg::UnitDensity, 1000, ToExternalUnits, 1000},
        {"metres to feet", withLinear(4), sg::UnitLinear, 1, ToExternalUnits, 3.2808399f},
        {"feet to metres", withLinear(4), sg::UnitLinear, 3.2808399f, ToInternalUnits, 1},
        {"velocity in millimetres", withLinear(0), sg::UnitVelocity, 2, ToExternalUnits, 2000},
        {"volume in centimetres", withLinear(1), sg::UnitVolume, 1, ToExternalUnits, 1e6f},
        {"stiffness in centimetres", withLinear(1), sg::UnitStiffness, 100, ToExternalUnits, 1},
        {"damping back from centimetres", withLinear(1), sg::UnitDamping, 1, ToInternalUnits, 100},
        {"angular stiffness in radians", radians, sg::UnitAngularStiffness, 3, ToExternalUnits, 3},
        {"angular damping in degrees", defaults, sg::UnitAngularDamping, 57.29578f, ToExternalUnits, 1},
        {"kilograms to pounds", pounds, sg::UnitMass, 1, ToExternalUnits, 2.2046225f},
        {"force never converts", withLinear(0), sg::UnitForce, 5, ToExternalUnits, 5},
        {"frame rate never converts", defaults, sg::UnitFrameRate, 30, ToExternalUnits, 30},
        {"kind 4 has no units", withLinear(0), 4, 5, ToExternalUnits, 5},
        {"kind 22 has no units", withLinear(0), 22, 5, ToExternalUnits, 5},
        {"no such direction", withLinear(0), sg::UnitLinear, 5, static_cast<XUnitConversionType>(2), 5},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(converted(c.units, c.unit, c.value, c.direction), c.expected) << c.label;
}

TEST(UnitConversionTest, SettingsOutOfTheirChoicesLeaveEveryKindAlone)
{
    XUnitConversion stopped = withLinear(0);
    stopped.FrameRate = 0;
    XUnitConversion badMass = withLinear(0);
    badMass.MassUnits = 5;
    XUnitConversion badAngle = withLinear(0);
    badAngle.AngularUnits = -1;
    for (const XUnitConversion& units : {stopped, badMass, badAngle, withLinear(6)})
        for (int unit : {sg::UnitLinear, sg::UnitTime, sg::UnitAngular})
            EXPECT_EQ(converted(units, unit, 2.0f), 2.0f) << unit;
}

TEST(UnitConversionTest, DoublesPassThroughSinglePrecision)
{
    const XUnitConversion defaults;
    double value = 0.1;
    defaults.Convert(sg::UnitNone, ToExternalUnits, value);
    EXPECT_EQ(value, static_cast<double>(0.1f));
    value = 2.0;
    withLinear(1).Convert(sg::UnitLinear, ToExternalUnits, value);
    EXPECT_EQ(value, 200.0);
}

} // namespace unit_conversion_test
} // namespace KQX::test
