// The animation layer, trajectory key and safeguard compound types: every
// child against its golden row (nested colour and quaternion included), the
// typed pointers and arrays of keys.

#include "scenegraph/tests/attributes/ChildTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include "scenegraph/attributes/AnimationTypes.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

namespace sg {
namespace {

using db::AT_BOOL;
using db::AT_COMPOUND;
using db::AT_ENUM;
using db::AT_FLOAT;
using db::AT_INT;
using db::AT_STRING;
using db::AT_VECTOR3;
using test::ChildTable;
using test::FullInt;
using test::Unbounded;
constexpr auto Own = test::ChildFlags::Compounds;
constexpr auto Zero = test::ChildFlags::Zero;

const KQP::Vector3 Origin(0, 0, 0);
const std::vector<std::wstring> Interpolations{L"constant", L"linear", L"spline", L"external"};
const std::vector<std::wstring> Continuities{L"broken", L"linear", L"linearCoupled"};

// The nested types as these types build them.
const ChildTable ColourRows{
    {L"Red", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Green", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Blue", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Opacity", AT_FLOAT, Own, 0, 1.0f, Unbounded},
};
const ChildTable QuaternionRows{
    {L"X", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
    {L"Y", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
    {L"Z", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
    {L"W", AT_FLOAT, Own, 0, 1.0f, Unbounded},
};

const ChildTable AnimationLayerRows{
    {L"Label", AT_STRING, Own, 0, std::wstring()}, {L"Weight", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Colour", AT_COMPOUND, Own, 0, &ColourRows}, {L"IsVisible", AT_BOOL, Own, 0, true},
    {L"IsOverride", AT_BOOL, Own, 0, false},
};

const ChildTable TranslationKeyframeRows{
    {L"OrderIndex", AT_INT, Own, 0, 0, FullInt},
    {L"InputTangentControlPoint", AT_VECTOR3, Own, 0, Origin},
    {L"Translation", AT_VECTOR3, Own, 0, Origin},
    {L"OutputTangentControlPoint", AT_VECTOR3, Own, 0, Origin},
    {L"InterpolationType", AT_ENUM, Own, 0, 0, {}, Interpolations},
    {L"ContinuityType", AT_ENUM, Own, 0, 0, {}, Continuities},
};

const ChildTable RotationKeyframeRows{
    {L"AttachPoint", AT_FLOAT, Own, 0, 0.0f, Unbounded},
    {L"InputTangent", AT_VECTOR3, Own, 0, Origin},
    {L"Quaternion", AT_COMPOUND, Own, 0, &QuaternionRows},
    {L"OutputTangent", AT_VECTOR3, Own, 0, Origin},
    {L"InterpolationType", AT_ENUM, Own, 0, 0, {}, Interpolations},
    {L"ContinuityType", AT_ENUM, Own, 0, 0, {}, Continuities},
};

const ChildTable SafeGuardRows{
    {L"BallCenter", AT_VECTOR3, Own, 0, Origin},
    {L"HardRadius", AT_FLOAT, Own, 0, 0.0f, Unbounded},
    {L"DropOffRange", AT_FLOAT, Own, 0, 0.0f, Unbounded},
    {L"DropOffInnerTangent", AT_FLOAT, Own, 0, 0.0f, Unbounded},
    {L"DropOffOuterTangent", AT_FLOAT, Own, 0, 0.0f, Unbounded},
};

// The node types pass 0; 8 | 64 shows that the whole word reaches the
// children (and the nested colour's and quaternion's) that take it.
TEST(AnimationTypes, EveryChildMatchesItsRowWhateverTheCompoundsFlags)
{
    for (int flags : {0, 8, 8 | 64}) {
        test::expectTypeMatches<AnimationLayerAttributeDef>(AnimationLayerRows, flags, 5);
        test::expectTypeMatches<TranslationKeyframeAttributeDef>(TranslationKeyframeRows, flags, 0);
        test::expectTypeMatches<RotationKeyframeAttributeDef>(RotationKeyframeRows, flags, 0);
        test::expectTypeMatches<SafeGuardAttributeDef>(SafeGuardRows, flags, 0);
    }
}

/// The trajectory node's three arrays and the layers node's array, all
/// built with flags 0.
class KeyArrays : public ::testing::Test {
protected:
    KeyArrays()
    {
        add<AnimationLayerAttributeDef>(L"Layers", 0);
        add<TranslationKeyframeAttributeDef>(L"TranslationKeyframesArray", 1);
        add<RotationKeyframeAttributeDef>(L"RotationKeyframesArray", 2);
        add<SafeGuardAttributeDef>(L"SafeGuardsArray", 3);
        holder = std::make_unique<test::ProbeCompound>(&def, nullptr, false);
    }
    template <typename ElementDef>
    void add(const wchar_t* name, unsigned index)
    {
        def.addAttributeDef(new db::TypedAttributeArrayDef<typename ElementDef::Value>(
                                name, new ElementDef(std::wstring(), 0), 0, 0, false),
                            index);
    }
    template <typename Element>
    db::TypedAttributeArray<Element>& array(unsigned index)
    {
        return *typedChild<db::TypedAttributeArray<Element>>(*holder, index);
    }

    test::ProbeCompoundDef def{L"Holder"};
    std::unique_ptr<test::ProbeCompound> holder;
};

TEST_F(KeyArrays, ElementsAreValuesWithTheirOwnPointers)
{
    auto& layers = array<AnimationLayerAttribute>(0);
    auto& translations = array<TranslationKeyframeAttribute>(1);
    auto& rotations = array<RotationKeyframeAttribute>(2);
    auto& guards = array<SafeGuardAttribute>(3);
    EXPECT_EQ(translations.getName(), L"TranslationKeyframesArray");
    EXPECT_TRUE(translations.getDef().asAttributeArray()->getElementDef().getName().empty());

    AnimationLayerAttribute* layer = layers.add(false);
    ASSERT_NE(layer, nullptr);
    test::expectPointersInOrder(
        *layer, {layer->m_label, layer->m_weight, layer->m_colour, layer->m_isVisible, layer->m_isOverride});
    layer->m_colour->setColour(0.5f, 0.25f, 0.0f, 1.0f);
    float r = 0, g = 0, b = 0, a = 0;
    layers.getElement(0)->m_colour->getColour(r, g, b, a);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(g, 0.25f);

    TranslationKeyframeAttribute* first = translations.add(false);
    TranslationKeyframeAttribute* second = translations.add(false);
    ASSERT_TRUE(first && second);
    test::expectPointersInOrder(*first, {first->m_orderIndex, first->m_inputTangentControlPoint, first->m_translation,
                                         first->m_outputTangentControlPoint, first->m_interpolationType,
                                         first->m_continuityType});
    first->m_orderIndex->setValue(1);
    second->m_orderIndex->setValue(0);
    second->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::External));
    EXPECT_EQ((*translations.getElement(0)->m_orderIndex)(), 1);
    EXPECT_EQ(translations.getElement(1)->m_interpolationType->getValueAsString(), L"external");
    EXPECT_EQ(translations.getElement(0)->m_interpolationType->getValueAsString(), L"constant");

    RotationKeyframeAttribute* rotation = rotations.add(false);
    ASSERT_NE(rotation, nullptr);
    test::expectPointersInOrder(*rotation,
                                {rotation->m_attachPoint, rotation->m_inputTangent, rotation->m_quaternion,
                                 rotation->m_outputTangent, rotation->m_interpolationType, rotation->m_continuityType});
    const KQP::Quat& q = (*rotation->m_quaternion)();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    rotation->m_continuityType->setValue(static_cast<int>(KeyContinuity::LinearCoupled));
    EXPECT_EQ(rotation->m_continuityType->getValueAsString(), L"linearCoupled");

    SafeGuardAttribute* guard = guards.add(false);
    ASSERT_NE(guard, nullptr);
    test::expectPointersInOrder(*guard, {guard->m_ballCenter, guard->m_hardRadius, guard->m_dropOffRange,
                                         guard->m_dropOffInnerTangent, guard->m_dropOffOuterTangent});
}

} // namespace
} // namespace sg
