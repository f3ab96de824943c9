#pragma once
/// \file
/// KQX::XUnitConversion: the conversion of single values between internal
/// units (metres, kilograms, radians, seconds) and the display units that a
/// scene's settings choose (linear, mass and angular units and a frame
/// rate), and the unit text shown behind a displayed value. A scene answers
/// XDatabase::Units and ConvertUnits with it; a plain database converts
/// nothing. The factors are single-precision constants kept in two tables,
/// one per direction (not computed reciprocals).
///
/// Nothing is reported: a setting outside its choices, a frame rate not
/// above 0, a direction other than the two or a unit kind without a
/// conversion leave the value as it is; a text that needs a setting outside
/// its choices is empty.

#include "core/database/XDatabase.h"

#include <string>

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
    /// The same in double precision: the single-precision factors are
    /// widened, the value never narrowed, so a value without a factor comes
    /// back exactly as it was.
    void Convert(int unit, XUnitConversionType direction, double& value) const;
    /// The text printed directly behind a value of the unit kind, leading
    /// spaces included (" m", "°", "  N/m"); "" for kinds without a text
    /// and when the text needs a setting outside its choices.
    std::wstring Text(int unit) const;

private:
    template <typename Real>
    void convert(int unit, XUnitConversionType direction, Real& value) const;
};

} // namespace KQX
