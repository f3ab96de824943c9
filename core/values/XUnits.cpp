/*
 * Scales single values between internal and display units and builds the text shown behind them.
 * Both start from the same table rows, which unitOf looks up from the current settings. The public
 * Convert overloads share one template, which picks the factors for the direction and combines
 * them according to the unit kind. Conversion needs all the settings to be valid, whereas Text
 * needs only those that its result names.
 */
#include "core/values/XUnits.h"

#include "scenegraph/base/AttributeUnit.h"

#include <array>

namespace KQX {

namespace {

/// One unit: its short name and its factors, internal to display and
/// display to internal.
struct Unit {
    const wchar_t* name;
    // Display units in one internal unit, used as a multiplier: 2 m times 1000 is 2000 mm.
    float toDisplay;
    float toInternal;
};

// LinearUnits indexes this table directly, so the row order defines the setting: 3 selects inches.
// Moving a row changes what existing settings mean.
constexpr std::array<Unit, 6> kLinear = {{
    {L"mm", 1000.0f, 0.001f},
    {L"cm", 100.0f, 0.01f},
    {L"m", 1.0f, 1.0f},
    {L"in", 39.370079f, 0.0254f},
    {L"ft", 3.2808399f, 0.3048f},
    {L"yd", 1.0936133f, 0.9144f},
}};

constexpr std::array<Unit, 5> kMass = {{
    {L"g", 1000.0f, 0.001f},
    {L"kg", 1.0f, 1.0f},
    {L"T", 0.001f, 1000.0f},
    {L"lb", 2.2046225f, 0.45359236f},
    {L"st", 0.15747304f, 6.3502932f},
}};

// Degrees must stay in row 0, because Text tests for that index to print the degree sign.
constexpr std::array<Unit, 2> kAngular = {{
    {L"deg", 57.29578f, 0.017453292f},
    {L"rad", 1.0f, 1.0f},
}};

/// The unit of the setting, null when the setting is outside the table.
template <std::size_t N>
const Unit* unitOf(int setting, const std::array<Unit, N>& table)
{
    return setting >= 0 && static_cast<std::size_t>(setting) < N ? &table[static_cast<std::size_t>(setting)]
                                                                 : nullptr;
}

} // namespace

// Defined in this source file, so it can be instantiated only here; the two Convert overloads
// supply float and double.
template <typename Real>
void XUnitConversion::convert(int unit, XUnitConversionType direction, Real& value) const
{
    const Unit* linear = unitOf(LinearUnits, kLinear);
    const Unit* mass = unitOf(MassUnits, kMass);
    const Unit* angular = unitOf(AngularUnits, kAngular);
    // One bad setting blocks every kind: with MassUnits at 9 even a length stays unchanged.
    // Writing the test as !(FrameRate > 0) also rejects NaN.
    if (!linear || !mass || !angular || !(FrameRate > 0.0f) ||
        (direction != ToInternalUnits && direction != ToExternalUnits))
        return;
    const bool toDisplay = direction == ToExternalUnits;
    const auto pick = [toDisplay](const Unit* u) { return static_cast<Real>(toDisplay ? u->toDisplay : u->toInternal); };
    const Real length = pick(linear);
    const Real weight = pick(mass);
    const Real angle = pick(angular);
    const Real volume = length * length * length;
    const Real frameRate = static_cast<Real>(FrameRate);

    switch (unit) {
    case sg::UnitLinear:
    case sg::UnitVelocity:
    case sg::UnitAcceleration:
    // Newtons are never converted, so a torque scales with its length part alone: 2 Nm becomes 200
    // Ncm.
    case sg::UnitTorque:
        value *= length;
        break;
    case sg::UnitVolume:
        value *= volume;
        break;
    case sg::UnitAngular:
    case sg::UnitAngularVelocity:
    case sg::UnitAngularAcceleration:
        value *= angle;
        break;
    case sg::UnitTime:
        // Seconds to frames multiplies, frames to seconds divides: at 24 fps, 2 s is 48 frames.
        value *= toDisplay ? frameRate : Real(1) / frameRate;
        break;
    case sg::UnitMass:
        value *= weight;
        break;
    case sg::UnitDensity:
        // With g and cm the factor is 1000 / 1000000 = 0.001, so 1000 kg/m3 shows as 1 g/cm3.
        value *= weight / volume;
        break;
    case sg::UnitStiffness:
    case sg::UnitDamping:
        // Length is in the denominator here, so the factor divides: 100 N/m is 1 N/cm.
        value /= length;
        break;
    case sg::UnitAngularStiffness:
    case sg::UnitAngularDamping:
        // Torque per angle: with cm and degrees the factor is 100 / 57.29578, so 1 Nm/rad becomes
        // about 1.745 Ncm/deg.
        value *= length / angle;
        break;
    default: // force, frame rate and the kinds without units
        break;
    }
}

void XUnitConversion::Convert(int unit, XUnitConversionType direction, float& value) const
{
    convert(unit, direction, value);
}

void XUnitConversion::Convert(int unit, XUnitConversionType direction, double& value) const
{
    convert(unit, direction, value);
}

std::wstring XUnitConversion::Text(int unit) const
{
    // The kinds that need no setting first; then each text is empty when a
    // setting it names lies outside its table.
    switch (unit) {
    case sg::UnitForce:
        return L" N";
    case sg::UnitFrameRate:
        return L" fps";
    default:
        break;
    }
    const Unit* linear = unitOf(LinearUnits, kLinear);
    const Unit* mass = unitOf(MassUnits, kMass);
    const Unit* angular = unitOf(AngularUnits, kAngular);
    // Empty names avoid reading through a null row. The cases below still test the pointers, or a
    // bad setting would leave fragments such as " /s".
    const std::wstring L = linear ? linear->name : L"";
    const std::wstring M = mass ? mass->name : L"";
    const std::wstring A = angular ? angular->name : L"";
    switch (unit) {
    case sg::UnitLinear:
        return linear ? L" " + L : L"";
    case sg::UnitVelocity:
        return linear ? L" " + L + L"/s" : L"";
    case sg::UnitAcceleration:
        return linear ? L" " + L + L"/s2" : L"";
    case sg::UnitVolume:
        return linear ? L" " + L + L"3" : L"";
    case sg::UnitAngular:
        if (!angular)
            return L"";
        // The degree sign follows the number without a space, as in 90°, while radians give "
        // rad". Angular velocity uses the table name instead, " deg/s".
        return AngularUnits == 0 ? L"\u00b0" : L" " + A;
    case sg::UnitAngularVelocity:
        return angular ? L" " + A + L"/s" : L"";
    case sg::UnitMass:
        return mass ? L" " + M : L"";
    case sg::UnitDensity:
        return mass && linear ? L" " + M + L"/" + L + L"3" : L"";
    case sg::UnitTorque:
        return linear ? L" N" + L : L"";
    case sg::UnitStiffness:
        return linear ? L"  N/" + L : L"";
    case sg::UnitDamping:
        return linear ? L"  N/" + L + L"/s" : L"";
    case sg::UnitAngularStiffness:
        return linear && angular ? L" N" + L + L"/" + A : L"";
    case sg::UnitAngularDamping:
        return linear && angular ? L"  N" + L + L"/" + A + L"/s" : L"";
    default: // angular acceleration, time and the kinds without units
        return L"";
    }
}

} // namespace KQX
