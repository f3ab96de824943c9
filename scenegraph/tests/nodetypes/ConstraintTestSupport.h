#pragma once
/// \file
/// Shared set-up of the constraint node tests: matrices built from angles
/// and translations, reads of three float channels, and a fixture that
/// checks which outputs an input dirties and adds weighted inputs.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/nodetypes/WeightedMatrixBlend.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

namespace sg::test {

using KQP::Matrix34;
using KQP::Vector3;

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegree = kPi / 180.0f;
/// Trigonometry and quaternion round trips lose a few more ulps than plain
/// arithmetic.
inline constexpr float kTrigUlps = 64.0f;

inline Matrix34 rotationXYZ(const Vector3& angles, const Vector3& translation = Vector3(0, 0, 0))
{
    Matrix34 m(1);
    m.fromEulerXYZ(angles.x, angles.y, angles.z);
    m.translation() = translation;
    return m;
}

inline Matrix34 translationOnly(const Vector3& translation) { return rotationXYZ({0, 0, 0}, translation); }

inline Matrix34 inverseOf(const Matrix34& m)
{
    Matrix34 inverse(m);
    EXPECT_TRUE(inverse.invert());
    return inverse;
}

inline bool allFinite(const Matrix34& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m(r, c)))
                return false;
    return true;
}

/// Three float members from `first` on, as a vector.
inline Vector3 floats(Node& node, unsigned first)
{
    return Vector3((*node.getAttribute(first)->asFloat())(), (*node.getAttribute(first + 1)->asFloat())(),
                   (*node.getAttribute(first + 2)->asFloat())());
}

/// A scene for constraint nodes, with checks of their dependencies.
class ConstraintFixture : public OptionNodeFixture {
protected:
    /// Brings the outputs up to date, changes each input in turn and
    /// expects every output dirty afterwards.
    void expectInputsDirtyOutputs(Node& node, std::span<const unsigned> inputs, std::span<const unsigned> outputs)
    {
        for (unsigned input : inputs) {
            SCOPED_TRACE(testing::Message() << "input " << input);
            for (unsigned output : outputs)
                UpdateVisitor::updateValue(node.getAttribute(output));
            for (unsigned output : outputs)
                ASSERT_FALSE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
            change(*node.getAttribute(input));
            for (unsigned output : outputs)
                EXPECT_TRUE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
        }
    }

    /// Asking for `asked` alone leaves every one of `outputs` up to date.
    static void expectOneReadWritesAll(Node& node, unsigned asked, std::span<const unsigned> outputs)
    {
        for (unsigned output : outputs)
            ASSERT_TRUE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
        UpdateVisitor::updateValue(node.getAttribute(asked));
        for (unsigned output : outputs)
            EXPECT_FALSE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
    }

    static MatrixWithWeightAttribute& addInput(WeightedMatrixArray& inputs, const Matrix34& matrix, float weight,
                                               const Matrix34& offset = Matrix34(1))
    {
        MatrixWithWeightAttribute* input = inputs.add(false);
        EXPECT_NE(input, nullptr);
        input->m_matrix->setValue(matrix);
        input->m_offsetMatrix->setValue(offset);
        input->m_weight->setValue(weight);
        return *input;
    }

private:
    static void change(db::Attribute& attribute)
    {
        if (db::FloatAttribute* f = attribute.asFloat())
            f->setValue((*f)() + 0.25f);
        else if (db::BoolAttribute* b = attribute.asBool())
            b->setValue(!(*b)());
        else if (db::EnumAttribute* e = attribute.asEnum())
            e->setValue(((*e)() + 1) % 3);
        else if (db::Matrix34Attribute* m = attribute.asMatrix34())
            m->setValue(translationOnly({1, 2, 3}) * (*m)());
        else if (auto* array = dynamic_cast<WeightedMatrixArray*>(&attribute))
            array->getElement(0)->m_weight->setValue((*array->getElement(0)->m_weight)() + 1.0f);
        else
            ADD_FAILURE() << "no way to change this input";
    }
};

} // namespace sg::test
