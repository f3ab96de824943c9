#pragma once
/// \file
/// What a transform's local and world matrices are made of, for callers
/// that work a world matrix out from channels they have just written
/// instead of evaluating the node (the simulation's state capture).

#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"

namespace KQX {

/// m x inverse(parentWorld), the parent world as it stands when it is
/// singular: XTransform::ConvertToLocalSpace with the parent world given.
XMatrix LocalSpaceOf(const XMatrix& m, const XMatrix& parentWorld);

/// True when the transform's local matrix is its translation and rotation
/// channels alone, the rotation between the pre- and post-rotations: Euler
/// channels in XYZ order, unit scale, no scale-pivot translation and no
/// pre-translation (read now, at the scene's time). The local matrix is
/// then the rotation of the XYZ angles (pre- and post-rotation included)
/// at the translation, whatever the scale pivot and the pre- and
/// post-rotations hold. Inputs of the matrices are not looked at.
bool ComposesFromTranslationAndRotation(const XTransform& transform);

} // namespace KQX
