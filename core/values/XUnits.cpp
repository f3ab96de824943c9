#include "core/values/XUnits.h"

#include "scenegraph/base/AttributeUnit.h"

#include <array>

namespace KQX {

namespace {

/// The factors of one unit: internal to display, display to internal.
struct Factors {
    float toDisplay;
    float toInternal;
};

constexpr std::array<Factors, 6> kLinear = {{
    {1000.0f, 0.001f},        // mm
    {100.0f, 0.01f},          // cm
    {1.0f, 1.0f},             // m
    {39.370079f, 0.0254f},    // in
    {3.2808399f, 0.3048f},    // ft
    {1.0936133f, 0.9144f},    // yd
}};

constexpr std::array<Factors, 5> kMass = {{
    {1000.0f, 0.001f},           // g
    {1.0f, 1.0f},                // kg
    {0.001f, 1000.0f},           // T
    {2.2046225f, 0.45359236f},   // lb
    {0.15747304f, 6.3502932f},   // st
}};

constexpr std::array<Factors, 2> kAngular = {{
    {57.29578f, 0.017453292f}, // degrees
    {1.0f, 1.0f},              // radians
}};

template <std::size_t N>
bool inTable(int setting, const std::array<Factors, N>&)
{
    return setting >= 0 && static_cast<std::size_t>(setting) < N;
}

} // namespace

void XUnitConversion::Convert(int unit, XUnitConversionType direction, float& value) const
{
    if (!inTable(LinearUnits, kLinear) || !inTable(MassUnits, kMass) || !inTable(AngularUnits, kAngular) ||
        !(FrameRate > 0.0f) || (direction != ToInternalUnits && direction != ToExternalUnits))
        return;
    const bool toDisplay = direction == ToExternalUnits;
    const auto pick = [toDisplay](const Factors& f) { return toDisplay ? f.toDisplay : f.toInternal; };
    const float length = pick(kLinear[static_cast<std::size_t>(LinearUnits)]);
    const float mass = pick(kMass[static_cast<std::size_t>(MassUnits)]);
    const float angle = pick(kAngular[static_cast<std::size_t>(AngularUnits)]);
    const float volume = length * length * length;

    switch (unit) {
    case sg::UnitLinear:
    case sg::UnitVelocity:
    case sg::UnitAcceleration:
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
        value *= toDisplay ? FrameRate : 1.0f / FrameRate;
        break;
    case sg::UnitMass:
        value *= mass;
        break;
    case sg::UnitDensity:
        value *= mass / volume;
        break;
    case sg::UnitStiffness:
    case sg::UnitDamping:
        value /= length;
        break;
    case sg::UnitAngularStiffness:
    case sg::UnitAngularDamping:
        value *= length / angle;
        break;
    default: // force, frame rate and the kinds without units
        break;
    }
}

void XUnitConversion::Convert(int unit, XUnitConversionType direction, double& value) const
{
    float narrowed = static_cast<float>(value);
    Convert(unit, direction, narrowed);
    value = narrowed;
}

} // namespace KQX
