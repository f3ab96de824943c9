#pragma once
/// \file
/// KQX::XUnitConversion: the conversion of single values between internal
/// units (metres, kilograms, radians, seconds) and the display units that a
/// scene's settings choose (linear, mass and angular units and a frame
/// rate). A scene answers XDatabase::ConvertUnits with it; a plain database
/// converts nothing. The factors are single-precision constants kept in two
/// tables, one per direction (not computed reciprocals).
///
/// Nothing is reported: a setting outside its choices, a frame rate not
/// above 0, a direction other than the two or a unit kind without a
/// conversion leave the value as it is.

#include "core/database/XDatabase.h"

namespace KQX {

class XUnitConversion {
public:
    /// Linear units: 0 mm, 1 cm, 2 m, 3 in, 4 ft, 5 yd.
    int LinearUnits = 2;
    /// Mass units: 0 g, 1 kg, 2 T, 3 lb, 4 st.
    int MassUnits = 1;
    /// Angular units: 0 degrees, 1 radians.
    int AngularUnits = 0;
    /// Frames per second; time is shown in frames.
    float FrameRate = 24.0f;

    /// Converts `value` of the unit kind `unit` (sg::AttributeUnit) in the
    /// given direction, in single precision.
    void Convert(int unit, XUnitConversionType direction, float& value) const;
    /// The same through single precision: the value is narrowed, converted
    /// and widened back, so it loses its extra precision in every case.
    void Convert(int unit, XUnitConversionType direction, double& value) const;
};

} // namespace KQX
