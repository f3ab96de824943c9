#pragma once
/// \file
/// The blend of weighted world matrices that the kinematics constraint and
/// the pin share, and the declaration of their "InputMatrices" array.
///
/// Each input is a sg::MatrixWithWeightAttribute: its transform is
/// "OffsetMatrix" x "Matrix" (the offset applies first), weighted by
/// "Weight". The rotations are blended as quaternions, each turned into the
/// hemisphere of the first input's so that opposite signs of one rotation
/// do not cancel, and the sum is normalised (a zero sum is the identity);
/// the translations are blended linearly. The result is then expressed
/// relative to the parent.
///
/// With normalised weights each weight is divided by the sum of all. A sum
/// of exactly zero (no weight at all, or weights that cancel) would divide
/// by zero and push non-finite values into every node downstream; the
/// weights are then used as they stand, as without normalisation, which
/// keeps the result finite.

#include "database/containers/TypedAttributeArray.h"
#include "numerics/Math3D.h"

#include <string>

namespace db {
class CompoundAttributeDef;
}

namespace sg {

class MatrixWithWeightAttribute;

/// The array of weighted inputs as the node types hold it.
using WeightedMatrixArray = db::TypedAttributeArray<MatrixWithWeightAttribute>;

/// Declares member `index` of `def`: an array named `name` of
/// MatrixWithWeight compounds, flags 0, whose element definition has an
/// empty name and flags 0.
void addWeightedMatrixArray(db::CompoundAttributeDef& def, const std::wstring& name, unsigned index);

/// The blended transform relative to the parent.
struct BlendedTransform {
    /// Rotation of the blended quaternion, translation the blended position,
    /// times the inverse parent world matrix.
    KQP::Matrix34 local;
    /// The XYZ Euler angles of `local`, radians.
    KQP::Vector3 euler;
};

/// Blends `inputs` relative to `parentWorld` (inverted with the full affine
/// inverse; a singular matrix is used uninverted). False, and `out`
/// untouched, when there are no inputs.
bool blendWeightedMatrices(const WeightedMatrixArray& inputs, const KQP::Matrix34& parentWorld, bool normalizeWeights,
                           BlendedTransform& out);

} // namespace sg
