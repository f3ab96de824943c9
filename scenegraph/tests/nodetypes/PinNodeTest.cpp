/*
 * Checks how a pin node blends its weighted input matrices and writes the result through pointers
 * into attributes of other nodes. The fixture joins a pin to two transforms. A test then changes
 * inputs, the parent matrix, weights or the enabled flag, and reads the transforms' attributes to
 * see what was pushed. The local result is the blend multiplied by the inverse of the parent's
 * world matrix, while the world result is the blend itself. Further tests cover destruction of a
 * queued pin, the dependency lists and a round trip through XML.
 */
#include "database/Library.h"
#include "database/base/Log.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/tests/nodetypes/ConstraintTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sg {
namespace pin_node_test {

using KQP::Matrix34;
using KQP::Vector3;
using test::allFinite;
using test::floats;
using test::inverseOf;
using test::kDegree;
using test::kPi;
using test::kTrigUlps;
using test::nearMatrix;
using test::nearVector;
using test::rotationXYZ;
using test::translationOnly;

class PinNodeTest : public test::ConstraintFixture {
protected:
    // Connects all eight pointers: three translations, three Euler angles and the local matrix to
    // `pinned`, and the world matrix to `matrices`. The two matrix results need separate
    // transforms, since one "LocalMatrixInput" could hold only the result written last.
    void SetUp() override
    {
        pin = make<PinNode>(L"Pin");
        pinned = make<TransformNode>(L"Transform");
        matrices = make<TransformNode>(L"Transform");
        for (int axis = 0; axis < 3; ++axis) {
            // The assignment makes the pointer refer to the attribute and copies no number. The
            // channel is found by adding the axis to the X enumerator, so the X, Y and Z
            // enumerators must stay consecutive.
            pin->getTranslationTarget(axis) = *pinned->getAttribute(TransformNode::TranslationX + axis)->asFloat();
            pin->getEulerTarget(axis) = *pinned->getAttribute(TransformNode::RotationX + axis)->asFloat();
        }
        pin->getLocalMatrixTarget() = pinned->getLocalMatrixInput();
        pin->getWorldMatrixTarget() = matrices->getLocalMatrixInput();
    }

    // Reads three consecutive float channels from `first` on, so a caller passes the X enumerator
    // of the translation or of the rotation.
    Vector3 pinnedChannels(unsigned first) { return floats(*pinned, first); }

    PinNode* pin = nullptr;
    TransformNode* pinned = nullptr;
    /// Only its "LocalMatrixInput" is used, as the world matrix target.
    TransformNode* matrices = nullptr;
};

// The pin writes as soon as an input changes, without anyone reading it.
TEST_F(PinNodeTest, WritesTheBlendThroughItsPointersWhenAnInputChanges)
{
    // The parent both turns and moves, so a local result that left out its inverse, or multiplied
    // in the wrong order, would differ from the expected one.
    const Matrix34 parent = rotationXYZ({0, 0, kPi / 2}, {1, 1, 0});
    const Matrix34 source = rotationXYZ({0.3f, 0.2f, -0.1f}, {4, 5, 6});
    pin->getParentWorldIn().setValue(parent);
    addInput(pin->getInputMatrices(), source, 1);
    pin->getEnabled().setValue(true);

    // Matrices act from left to right here: first the source, then the inverse of the parent. The
    // same product is expected in three forms, as translation, as Euler angles and as a whole
    // matrix.
    const Matrix34 local = source * inverseOf(parent);
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), local.translation(), kTrigUlps));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::RotationX), local.toEulerXYZ(), kTrigUlps));
    EXPECT_TRUE(nearMatrix(pinned->getLocalMatrixInput()(), local, kTrigUlps));
    // The world target receives the source itself, without the parent's inverse.
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), source, kTrigUlps));

    // Later changes of an element and of the parent are pushed the same way.
    pin->getInputMatrices()[0]->m_matrix->setValue(translationOnly({-1, 0, 2}));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly({-1, 0, 2}), kTrigUlps));
    pin->getParentWorldIn().setValue(translationOnly({1, 1, 1}));
    // The input still holds (-1, 0, 2), and taking away the parent's (1, 1, 1) leaves (-2, -1, 1).
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {-2, -1, 1}, kTrigUlps));
}

// An input added to a working pin, and the values written into it, reach
// the targets at once, as every other change does.
TEST_F(PinNodeTest, PushesAnInputAddedWhileItWorks)
{
    addInput(pin->getInputMatrices(), translationOnly({2, 0, 0}), 1);
    pin->getEnabled().setValue(true);
    // Stops here if the pin is not yet working, because the rest of the test is about an input
    // added to a pin that already writes.
    ASSERT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {2, 0, 0}));

    addInput(pin->getInputMatrices(), translationOnly({0, 4, 0}), 1);
    // Weights are not normalised here, so two inputs of weight 1 add up: (2, 0, 0) and (0, 4, 0)
    // give (2, 4, 0). Normalised weights of one half would give (1, 2, 0).
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {2, 4, 0}));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly({2, 4, 0})));
}

// A pin is queued for its first update as soon as it enters a scene. When
// it is destroyed before any later change starts a walk, that walk, in
// whichever scene, must not reach the destroyed pin's attributes.
TEST(PinNodeLifetime, ADestroyedPinIsNoLongerQueuedForUpdate)
{
    {
        // The inner block destroys this scene, and the pin with it, before the second scene
        // exists. Nothing may be changed in between, since a change would start the walk too
        // early.
        Scene first(L"First");
        ASSERT_NE(first.makeNode(L"Pin", L"Pin"), nullptr);
    }
    Scene second(L"Second");
    auto* transform = dynamic_cast<TransformNode*>(second.makeNode(L"Transform", L"Transform"));
    ASSERT_NE(transform, nullptr);
    transform->getAttribute(TransformNode::TranslationX)->asFloat()->setValue(1); // runs a walk
    // Shows that the walk really ran and reached the live transform, so the test does not pass
    // merely because no update took place.
    EXPECT_FLOAT_EQ(transform->getWorldMatrix().translation().x, 1.0f);
}

TEST_F(PinNodeTest, WritesNothingWhileDisabledOrWithoutInputs)
{
    // Each case lacks one of the two conditions for writing: the first has an input but is
    // disabled, the second is enabled but has no input.
    struct Case {
        const char* what;
        bool enabled;
        bool withInput;
    };
    const Case cases[] = {{"disabled", false, true}, {"without inputs", true, false}};
    const Vector3 before(7, 8, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Inputs are removed and the pin is disabled before the marker values are written.
        // Otherwise a pin left working by an earlier case could overwrite them.
        pin->getInputMatrices().resize(0);
        pin->getEnabled().setValue(false);
        for (unsigned axis = 0; axis < 3; ++axis) {
            pinned->getAttribute(TransformNode::TranslationX + axis)->asFloat()->setValue(before[int(axis)]);
            pinned->getAttribute(TransformNode::RotationX + axis)->asFloat()->setValue(before[int(axis)]);
        }
        pinned->getLocalMatrixInput().setValue(translationOnly(before));
        matrices->getLocalMatrixInput().setValue(translationOnly(before));

        pin->getEnabled().setValue(c.enabled);
        if (c.withInput)
            addInput(pin->getInputMatrices(), rotationXYZ({1, 0, 0}, {1, 2, 3}), 1);
        // Changes an input in both cases, which would make a working pin push. With the input
        // above it would write the local translation (1, 2, 3) - (0, 0, 1) = (1, 2, 2), clearly
        // different from the marker (7, 8, 9).
        pin->getParentWorldIn().setValue(translationOnly({0, 0, 1}));

        EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), before));
        EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::RotationX), before));
        EXPECT_TRUE(nearMatrix(pinned->getLocalMatrixInput()(), translationOnly(before)));
        EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly(before)));
        // Puts the parent back, so that the next case starts from the same state and its own
        // parent matrix is again a new value.
        pin->getParentWorldIn().setValue(Matrix34(1));
    }
}

TEST_F(PinNodeTest, SkipsPointersWithoutATargetAndRefusesTargetsOfTheWrongKind)
{
    // Clears one float pointer and one matrix pointer. The others keep their targets, which shows
    // that an empty pointer is passed over and does not stop the writes after it.
    pin->getTranslationTarget(1) = nullptr;
    pin->getLocalMatrixTarget() = nullptr;
    // A marker that differs from the 2 the pin would write to Y. It has to survive, so the
    // expected translation is (1, -3, 3).
    pinned->getAttribute(TransformNode::TranslationY)->asFloat()->setValue(-3);
    addInput(pin->getInputMatrices(), translationOnly({1, 2, 3}), 1);
    pin->getEnabled().setValue(true);
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {1, -3, 3}));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly({1, 2, 3})));

    // A float pointer takes no matrix, a matrix pointer no float.
    pin->getEulerTarget(0).setValue(&pinned->getLocalMatrixInput());
    pin->getWorldMatrixTarget().setValue(pinned->getAttribute(TransformNode::ScaleX));
    // A refused assignment leaves the pointer on its former target; it does not clear it.
    EXPECT_EQ(pin->getEulerTarget(0)(), pinned->getAttribute(TransformNode::RotationX));
    EXPECT_EQ(pin->getWorldMatrixTarget()(), &matrices->getLocalMatrixInput());
}

TEST_F(PinNodeTest, NormalisingWeightsThatSumToZeroWritesFiniteValues)
{
    pin->getEnabled().setValue(true);
    pin->getNormalizeWeights().setValue(true);
    // The input starts with weight 1, so the enabled pin first writes a translation of (1, 2, 3).
    // The zeros expected below must therefore come from the update with weight 0, not from
    // untouched channels.
    MatrixWithWeightAttribute& input = addInput(pin->getInputMatrices(), rotationXYZ({0.4f, 0, 0}, {1, 2, 3}), 1);
    input.m_weight->setValue(0);
    // Dividing by the weight sum of 0 would give infinities or NaN. The matrices are checked only
    // for being finite, while the channels must be exactly the zero vector within tolerance.
    EXPECT_TRUE(allFinite(pinned->getLocalMatrixInput()()));
    EXPECT_TRUE(allFinite(matrices->getLocalMatrixInput()()));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {0, 0, 0}));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::RotationX), {0, 0, 0}));
}

TEST_F(PinNodeTest, EveryInputAffectsTheEightPointers)
{
    for (unsigned input : {PinNode::InputMatrices, PinNode::ParentWorldIn, PinNode::NormalizeWeights,
                           PinNode::Enabled}) {
        std::vector<db::Attribute*> affected;
        pin->getAffectedAttributes(pin->getAttribute(input), affected);
        std::vector<db::Attribute*> expected;
        // Relies on the pointer enumerators being consecutive from the first translation to the
        // world matrix. Comparing whole vectors also fixes the order of the list and rules out
        // duplicates.
        for (unsigned pointer = PinNode::LocalTranslationOutX; pointer <= PinNode::WorldMatrix; ++pointer)
            expected.push_back(pin->getAttribute(pointer));
        EXPECT_EQ(affected, expected) << "input " << input;
    }
    std::vector<db::Attribute*> none;
    pin->getAffectedAttributes(pin->getAttribute(PinNode::LocalMatrix), none);
    EXPECT_TRUE(none.empty());
}

/// `scene` saved as an XML document and opened again into a new scene.
/// Documents carry the product's identity, which the program sets at start
/// and the test sets for the round trip.
std::unique_ptr<Scene> reopened(Scene& scene)
{
    // Declared before `restore`, so it is destroyed after it: the library gets its former logger
    // back while this one still exists.
    test::SceneLogger databaseLog;
    KQutils::BasicLogger* previous = db::getLogger();
    db::initLibrary(&databaseLog, L"Kalvora", L"2.1.0");
    // Puts the former logger back on both return paths. Locals are destroyed in reverse order, so
    // this happens after the streams, the saver and the loader are gone.
    struct Restore {
        KQutils::BasicLogger* logger;
        ~Restore() { db::initLibrary(logger, L"", L""); }
    } restore{previous};
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    db::SaverXML saver(out, 0);
    EXPECT_TRUE(saver.save(scene));
    // Reads from the same block the saver wrote to, so the document never touches a file.
    db::MemoryInputStream in(block);
    db::LoaderXML loader(in, 0, nullptr);
    // Owns the loaded root until its type is known. A root that is no scene is deleted on the
    // early return, and a null result takes the same path.
    std::unique_ptr<db::Node> node(loader.load());
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

// A saved pin comes back with its weighted inputs and with pointers to the
// loaded transform's attributes, and pushes into them again.
TEST_F(PinNodeTest, ASavedPinIsLoadedWithItsInputsAndTargets)
{
    // The names are set before saving because the loaded nodes are looked up by path.
    pin->setName(L"Pinning");
    pinned->setName(L"Pinned");
    addInput(pin->getInputMatrices(), translationOnly({1, 2, 3}), 0.25f, translationOnly({0, 4, 0}));
    addInput(pin->getInputMatrices(), translationOnly({5, 6, 7}), 0.75f);
    pin->getNormalizeWeights().setValue(true);
    pin->getEnabled().setValue(true);

    std::unique_ptr<Scene> loaded = reopened(scene);
    ASSERT_NE(loaded, nullptr);
    auto* loadedPin = dynamic_cast<PinNode*>(loaded->findNode(L"|Pinning", true));
    auto* loadedPinned = dynamic_cast<TransformNode*>(loaded->findNode(L"|Pinned", true));
    ASSERT_TRUE(loadedPin && loadedPinned);
    ASSERT_EQ(loadedPin->getInputMatrices().size(), 2u);
    MatrixWithWeightAttribute& first = *loadedPin->getInputMatrices()[0];
    EXPECT_EQ((*first.m_weight)(), 0.25f);
    EXPECT_TRUE(nearMatrix((*first.m_offsetMatrix)(), translationOnly({0, 4, 0}), 0));
    EXPECT_TRUE(loadedPin->getNormalizeWeights()());
    // Compares addresses: the pointer must lead to the transform in the loaded scene, not to the
    // one in the scene that was saved.
    EXPECT_EQ(loadedPin->getTranslationTarget(2)(), loadedPinned->getAttribute(TransformNode::TranslationZ));
    EXPECT_EQ(loadedPin->getLocalMatrixTarget()(), &loadedPinned->getLocalMatrixInput());

    // Both weights are now 0.75 and normalise to one half. The first input with its offset gives
    // (1, 6, 3), the second (5, 6, 7), and their mean is (3, 6, 5). With the saved weights the
    // result would be (4, 6, 6), so the check proves a new push.
    first.m_weight->setValue(0.75f);
    EXPECT_TRUE(nearVector(floats(*loadedPinned, TransformNode::TranslationX), {3, 6, 5}, kTrigUlps));
}

} // namespace pin_node_test
} // namespace sg
