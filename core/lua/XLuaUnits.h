#pragma once
/// \file
/// The unit conversions of the Lua functions: one per kind of value that
/// crosses the Lua boundary in a scene's display units, each through the
/// database's own conversion (a database that is no scene, the undefined
/// scene among them, converts nothing). `direction` ToExternalUnits turns
/// an internal value (metres, radians) into display units before a push,
/// ToInternalUnits turns an argument back before the core uses it.

#include "core/database/XDatabase.h"
#include "core/values/XMatrix.h"
#include "scenegraph/base/AttributeUnit.h"

namespace KQX {

/// A length, or each component of a vector of lengths (a translation).
inline void XLuaConvertLength(const XDatabase& database, XUnitConversionType direction, XVector3& lengths)
{
    database.ConvertUnits(sg::UnitLinear, direction, lengths);
}

/// An angle.
inline void XLuaConvertAngle(const XDatabase& database, XUnitConversionType direction, float& angle)
{
    database.ConvertUnits(sg::UnitAngular, direction, angle);
}

/// Each component of a vector of angles (Euler or twist-swing angles).
inline void XLuaConvertAngle(const XDatabase& database, XUnitConversionType direction, XVector3& angles)
{
    database.ConvertUnits(sg::UnitAngular, direction, angles);
}

/// Only the matrix's translation row, as lengths; its axes stay.
inline void XLuaConvertMatrixTranslation(const XDatabase& database, XUnitConversionType direction, XMatrix& matrix)
{
    database.ConvertUnits(direction, matrix);
}

} // namespace KQX
