// The conversion between internal and display units that a scene applies.

#include "core/values/XUnits.h"
#include "scenegraph/base/AttributeUnit.h"

#include <gtest/gtest.h>

namespace KQX::test {
namespace unit_conversion_test {

/// `value` of `unit` converted with `units` in `direction`.
float converted(const XUnitConversion& units, int unit, float value, XUnitConversionType direction = ToExternalUnits)
{
    // Convert rewrites its last argument in place. The parameter is a copy, so the caller's number
    // stays as it was and the result can be used inside an expectation.
    units.Convert(unit, direction, value);
    return value;
}

// The index picks the length unit and leaves the mass, angle and frame rate settings at their
// defaults. The cases below use 0 for millimetres, 1 for centimetres and 4 for feet, while 6 lies
// outside the choices.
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
    // Index 3 selects pounds, so 1 kg reads as 2.2046225.
    pounds.MassUnits = 3;
    XUnitConversion radians;
    // Index 1 selects radians, the internal angle unit, so angular stiffness keeps its value of 3
    // in the row that uses this setting.
    radians.AngularUnits = 1;
    struct Case {
        const char* label;
        XUnitConversion units;
        int unit;
        float value;
        XUnitConversionType direction;
        float expected;
    };
    // Compound kinds combine the base factors. With 100 cm to the metre, a volume of 1 takes the
    // factor cubed and gives 1e6, while a stiffness is per length, so 100 N/m divides down to 1
    // N/cm. Damping of 1 goes the other way and returns to 100. Angular damping is per angle:
    // 57.29578 per radian is 1 per degree. The last rows hold kinds and a direction without a
    // factor, which must return the value unchanged.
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
    // The comparison allows a few float steps, because factors such as 3.2808399 are rounded. The
    // label names the failing row.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(converted(c.units, c.unit, c.value, c.direction), c.expected) << c.label;
}

TEST(UnitConversionTest, SettingsOutOfTheirChoicesLeaveEveryKindAlone)
{
    // The base is millimetres on purpose: a working conversion would turn a length of 2 into 2000.
    // Getting 2 back shows that a bad frame rate, mass or angle setting also stops the length
    // conversion, not just the conversion of its own kind.
    XUnitConversion stopped = withLinear(0);
    stopped.FrameRate = 0;
    XUnitConversion badMass = withLinear(0);
    badMass.MassUnits = 5;
    XUnitConversion badAngle = withLinear(0);
    badAngle.AngularUnits = -1;
    // The index 6 covers the opposite direction: a bad length setting must also stop time, which
    // would otherwise become 2 * 24 = 48, and angles. The comparison is exact because no factor
    // may be applied at all.
    for (const XUnitConversion& units : {stopped, badMass, badAngle, withLinear(6)})
        for (int unit : {sg::UnitLinear, sg::UnitTime, sg::UnitAngular})
            EXPECT_EQ(converted(units, unit, 2.0f), 2.0f) << unit;
}

// Fault: doubles were narrowed to a float and back, so 0.1 without any
// factor came back as 0.100000001490116 and every converted double lost its
// last digits.
TEST(UnitConversionTest, DoublesConvertInDoublePrecision)
{
    const XUnitConversion defaults;
    struct Case {
        const char* label;
        XUnitConversion units;
        int unit;
        double value;
        double expected;
    };
    // Floats near 1 are about 1e-7 apart, so 1.0 + 1e-12 would collapse to 1 in a float and the
    // result would be exactly 100 or 24. The expected values are computed in double with the same
    // factor, which keeps the small part.
    const Case cases[] = {
        {"no factor", defaults, sg::UnitNone, 0.1, 0.1},
        {"force", defaults, sg::UnitForce, 0.1, 0.1},
        {"metres at metres", defaults, sg::UnitLinear, 0.1, 0.1},
        {"metres to centimetres", withLinear(1), sg::UnitLinear, 1.0 + 1e-12, (1.0 + 1e-12) * 100.0},
        {"seconds to frames", defaults, sg::UnitTime, 1.0 + 1e-12, (1.0 + 1e-12) * 24.0},
    };
    for (const Case& c : cases) {
        // Convert writes through its argument and the table is const, so each row needs its own
        // mutable double. Its type also selects the double form of Convert.
        double value = c.value;
        c.units.Convert(c.unit, ToExternalUnits, value);
        // Equality is exact here, since a float tolerance would hide the lost digits this test
        // looks for.
        EXPECT_EQ(value, c.expected) << c.label;
    }
}

TEST(UnitConversionTest, TextsFollowTheSettings)
{
    XUnitConversion feet = withLinear(4);
    XUnitConversion centimetres = withLinear(1);
    // One object can carry both settings because each text reads just the settings it names. The
    // angular stiffness row still says Nm, as the length unit is left at metres.
    XUnitConversion radiansAndPounds;
    radiansAndPounds.AngularUnits = 1;
    radiansAndPounds.MassUnits = 3;
    const XUnitConversion defaults;
    struct Case {
        XUnitConversion units;
        int unit;
        const wchar_t* text;
    };
    // The leading spaces are part of the text and are compared exactly: most rows have one, the
    // degree sign has none, and stiffness, damping and angular damping have two. Kinds without a
    // text give an empty string.
    const Case cases[] = {
        {defaults, sg::UnitLinear, L" m"},
        {feet, sg::UnitLinear, L" ft"},
        {defaults, sg::UnitVelocity, L" m/s"},
        {defaults, sg::UnitAcceleration, L" m/s2"},
        {centimetres, sg::UnitVolume, L" cm3"},
        {defaults, sg::UnitAngular, L"°"},
        {radiansAndPounds, sg::UnitAngular, L" rad"},
        {defaults, sg::UnitAngularVelocity, L" deg/s"},
        {radiansAndPounds, sg::UnitMass, L" lb"},
        {defaults, sg::UnitDensity, L" kg/m3"},
        {defaults, sg::UnitForce, L" N"},
        {feet, sg::UnitTorque, L" Nft"},
        {centimetres, sg::UnitStiffness, L"  N/cm"},
        {defaults, sg::UnitDamping, L"  N/m/s"},
        {radiansAndPounds, sg::UnitAngularStiffness, L" Nm/rad"},
        {defaults, sg::UnitAngularDamping, L"  Nm/deg/s"},
        {defaults, sg::UnitFrameRate, L" fps"},
        {defaults, sg::UnitAngularAcceleration, L""},
        {defaults, sg::UnitTime, L""},
        {defaults, 4, L""},
        {defaults, 22, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.units.Text(c.unit), c.text) << c.unit;
}

TEST(UnitConversionTest, ASettingOutsideItsChoicesEmptiesTheTextsThatNameIt)
{
    // Three separate objects, each with a setting outside its choices, so an empty text can be
    // traced to the one setting at fault.
    XUnitConversion badLinear = withLinear(6);
    XUnitConversion badMass;
    badMass.MassUnits = -1;
    XUnitConversion badAngle;
    badAngle.AngularUnits = 2;
    badAngle.FrameRate = 0; // texts need no frame rate
    struct Case {
        const char* label;
        XUnitConversion units;
        int unit;
        const wchar_t* text;
    };
    // A single bad setting is enough to empty a compound text: density is empty with a bad length
    // although its mass setting is good, and the reverse. Texts that do not name the bad setting
    // stay. This differs from Convert, where one bad setting stops the other kinds as well.
    const Case cases[] = {
        {"length", badLinear, sg::UnitLinear, L""},
        {"density by its length", badLinear, sg::UnitDensity, L""},
        {"angular damping by its length", badLinear, sg::UnitAngularDamping, L""},
        {"mass keeps its text", badLinear, sg::UnitMass, L" kg"},
        {"force needs no setting", badLinear, sg::UnitForce, L" N"},
        {"mass", badMass, sg::UnitMass, L""},
        {"density by its mass", badMass, sg::UnitDensity, L""},
        {"angle", badAngle, sg::UnitAngular, L""},
        {"angular stiffness by its angle", badAngle, sg::UnitAngularStiffness, L""},
        {"length keeps its text", badAngle, sg::UnitLinear, L" m"},
        {"frame rate needs no setting", badAngle, sg::UnitFrameRate, L" fps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.units.Text(c.unit), c.text) << c.label;
}

} // namespace unit_conversion_test
} // namespace KQX::test
