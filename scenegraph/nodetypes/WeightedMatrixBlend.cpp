/*
 * Blends weighted matrices into one transform relative to a parent, and declares the array
 * attribute that holds such inputs. The blend multiplies offset and matrix per input, splits the
 * product into quaternion and translation, and sums both under one shared divisor. Only the
 * finished sum becomes a matrix again and is taken into the parent's space.
 */
#include "scenegraph/nodetypes/WeightedMatrixBlend.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/DeformationTypes.h"

#include <memory>

namespace sg {

void addWeightedMatrixArray(db::CompoundAttributeDef& def, const std::wstring& name, unsigned index)
{
    // The unique_ptr keeps the element until the array exists, so an exception while the array is
    // allocated still frees it.
    auto element = std::make_unique<MatrixWithWeightAttributeDef>(std::wstring(), 0);
    auto array = std::make_unique<db::TypedAttributeArrayDef<MatrixWithWeightAttribute>>(name, element.get(), 0, 0,
                                                                                          false);
    element.release(); // the array definition owns its element definition
    def.addAttributeDef(array.release(), index);
}

namespace {

/// The divisor of every weight: their sum when normalising, else 1. A zero
/// sum divides nothing (see the header).
float weightDivisor(const WeightedMatrixArray& inputs, unsigned count, bool normalizeWeights)
{
    if (!normalizeWeights)
        return 1.0f;
    float sum = 0.0f;
    for (unsigned i = 0; i < count; ++i)
        sum += (*inputs[i]->m_weight)();
    // Weights 1 and 3 give the divisor 4, so the inputs count 0.25 and 0.75; weights 1 and -1 sum
    // to zero and stay as they are.
    return sum == 0.0f ? 1.0f : sum;
}

} // namespace

bool blendWeightedMatrices(const WeightedMatrixArray& inputs, const KQP::Matrix34& parentWorld, bool normalizeWeights,
                           BlendedTransform& out)
{
    const unsigned count = inputs.size();
    if (count < 1)
        return false;
    KQP::Matrix34 inverseParent(parentWorld);
    inverseParent.invert(); // a singular parent stays as it is
    const float divisor = weightDivisor(inputs, count, normalizeWeights);

    KQP::Quat reference, rotation;
    KQP::Vector3 position;
    for (unsigned i = 0; i < count; ++i) {
        MatrixWithWeightAttribute& input = *inputs[i];
        const KQP::Matrix34 transform = (*input.m_offsetMatrix)() * (*input.m_matrix)();
        const float weight = (*input.m_weight)() / divisor;
        KQP::Quat q;
        transform.toQuat(q);
        if (i == 0) {
            reference = q;
            rotation = q.scaled(weight);
            position = transform.translation() * weight;
            continue;
        }
        // The test uses the first input's unscaled quaternion, not the running sum, so the sign
        // chosen for one input does not depend on the weights or on the other later inputs.
        if (q.dot(reference) < 0.0f)
            q.negate();
        rotation += q.scaled(weight);
        position += transform.translation() * weight;
    }
    rotation.normalise();

    KQP::Matrix34 blended(rotation);
    blended.translation().assign3(position);
    out.local = blended * inverseParent;
    out.euler = out.local.toEulerXYZ();
    return true;
}

} // namespace sg
