#pragma once
/// \file
/// sg::AttributeUnit: the unit code an attribute definition carries. The core
/// object model converts values of these units between internal and display
/// units; the scene graph only stores the code. Codes 1 to 3 occur on a few
/// attributes and are never converted, so they have no name here.

namespace sg {

enum AttributeUnit : int {
    UnitNone = 0,
    UnitLinear = 5,
    UnitVelocity = 6,
    UnitAcceleration = 7,
    UnitVolume = 8,
    UnitAngular = 9,
    UnitAngularVelocity = 10,
    UnitAngularAcceleration = 11,
    UnitTime = 12,
    UnitMass = 13,
    UnitDensity = 14,
    UnitForce = 15,
    UnitTorque = 16,
    UnitStiffness = 17,
    UnitDamping = 18,
    UnitAngularStiffness = 19,
    UnitAngularDamping = 20,
    UnitFrameRate = 21,
};

/// The unit in which an angle is given where a caller may choose (the
/// cyclic continuity of angle keys, for one).
enum AngularUnit : int {
    AngleDegrees = 0,
    AngleRadians = 1,
};

} // namespace sg
