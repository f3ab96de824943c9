// The compound attribute types: the pattern they share (flags passed to
// children, typed child pointers, building in a parent's block or alone,
// arrays of compounds, node pointers) and the value types' operations.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/attributes/SceneSettingsAttributes.h"
#include "scenegraph/nodetypes/TransformNodes.h"

#include <cmath>
#include <limits>
#include <memory>

namespace sg {
namespace compound_types_test {

/// A compound holding one value of each type, with the plug-in entries as
/// an array of compounds.
class Holder : public ::testing::Test {
protected:
    // Adds the children to the definition first, then builds one compound from it, then looks up
    // the typed pointers. The numbers passed when adding are the ones getAttribute() is called
    // with below, so inserting a child in the middle means renumbering both lists.
    Holder()
    {
        def.addCompound(new BoundingBoxAttributeDef(L"Box", 0), 0);
        def.addCompound(new BoundingBoxAttributeDef(L"Other", 0), 1);
        def.addCompound(new QuaternionAttributeDef(L"Rotation", 8), 2);
        def.addCompound(new ColourAttributeDef(L"Colour", 0, 0), 3);
        def.addCompound(new PluginAttributeDef(L"Plugin", 8), 4);
        def.addCompound(new RenderSettingsAttributeDef(L"RenderSettings", 0, 0), 5);
        def.addCompound(new DebugAttributeDef(L"Debug", 0), 6);
        // The array has a name, its element definition an empty one. The element flags are 0 here,
        // unlike the single Plugin child above, which is built with 8.
        def.addAttributeDef(new db::TypedAttributeArrayDef<PluginAttribute>(
                                L"Plugins", new PluginAttributeDef(std::wstring(), 0), 0, 0, false),
                            7);
        holder = std::make_unique<test::ProbeCompound>(&def, nullptr, false);
        // A cast yields null if the child at that index is of another type. The first test asserts
        // that none of the eight is null; the other tests use the pointers without checking.
        box = dynamic_cast<BoundingBoxAttribute*>(holder->getAttribute(0));
        other = dynamic_cast<BoundingBoxAttribute*>(holder->getAttribute(1));
        rotation = dynamic_cast<QuaternionAttribute*>(holder->getAttribute(2));
        colour = dynamic_cast<ColourAttribute*>(holder->getAttribute(3));
        plugin = dynamic_cast<PluginAttribute*>(holder->getAttribute(4));
        settings = dynamic_cast<RenderSettingsAttribute*>(holder->getAttribute(5));
        debug = dynamic_cast<DebugAttribute*>(holder->getAttribute(6));
        plugins = dynamic_cast<db::TypedAttributeArray<PluginAttribute>*>(holder->getAttribute(7));
    }
    // x, y and z may differ by rounding, but w must be exactly 0, so a box operation that leaves
    // something in the unused fourth component fails here.
    static void expectVector(const KQP::Vector3& v, float x, float y, float z)
    {
        EXPECT_NEAR(v.x, x, 1e-5f);
        EXPECT_NEAR(v.y, y, 1e-5f);
        EXPECT_NEAR(v.z, z, 1e-5f);
        EXPECT_EQ(v.w, 0.0f);
    }
    // Replaces whatever the box held: set() puts both corners on the first point, and expand()
    // then stretches the box to the second.
    static void setBox(BoundingBoxAttribute& b, KQP::Vector3 minimum, KQP::Vector3 maximum)
    {
        b.set(minimum);
        b.expand(maximum);
    }

    // Declared before holder because the compound is built with this definition's address: members
    // are destroyed in reverse order, so the definition outlives the compound.
    test::ProbeCompoundDef def{L"Holder"};
    std::unique_ptr<test::ProbeCompound> holder;
    // This pointer and those below point at children of holder and own nothing, so they must not
    // be deleted or used once holder is gone.
    BoundingBoxAttribute* box = nullptr;
    BoundingBoxAttribute* other = nullptr;
    QuaternionAttribute* rotation = nullptr;
    ColourAttribute* colour = nullptr;
    PluginAttribute* plugin = nullptr;
    RenderSettingsAttribute* settings = nullptr;
    DebugAttribute* debug = nullptr;
    db::TypedAttributeArray<PluginAttribute>* plugins = nullptr;
};

TEST_F(Holder, NewValuesHoldTheirTypesDefaultsAndNameTheirChildren)
{
    // An ASSERT, not an EXPECT: it ends the test here, before a null pointer is dereferenced
    // below.
    ASSERT_TRUE(box && other && rotation && colour && plugin && settings && debug && plugins);
    // A new box contains no point at all, which is different from a box of size zero at the
    // origin.
    EXPECT_FALSE(box->isValid());
    const KQP::Quat& q = (*rotation)();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    float r = 0, g = 0, b = 0, a = 0;
    colour->getColour(r, g, b, a);
    // Opaque white gives 1 + 1 + 1 + 1 = 4; one component off its default moves the sum.
    EXPECT_EQ(r + g + b + a, 4.0f);
    EXPECT_EQ((*plugin->m_filename)(), L"");
    EXPECT_FALSE((*plugin->m_loadOnStartup)());
    EXPECT_EQ(settings->m_viewportCamera->size(), 0u);
    EXPECT_EQ(settings->m_viewportDisplayMode->size(), 0u);
    EXPECT_EQ(settings->m_viewportHeadsUpMode->size(), 0u);
    EXPECT_EQ(debug->m_word, 0u);
    EXPECT_EQ(debug->size(), 0u);

    // The typed pointers name the children in child order.
    EXPECT_EQ(colour->m_red, colour->getAttribute(0));
    EXPECT_EQ(colour->m_opacity->getName(), L"Opacity");
    EXPECT_EQ(rotation->m_w->getName(), L"W");
    EXPECT_EQ(box->m_maximum->getName(), L"Maximum");
    EXPECT_EQ(settings->m_viewportHeadsUpMode->getName(), L"ViewportHeadsUpMode");
}

// A definition built with flags 8 passes 8 only to the children whose
// flags the type gives as the compound's.
TEST_F(Holder, TheCompoundsFlagsReachOnlyTheChildrenThatTakeThem)
{
    // The rotation was built with flags 8. Its child 0 does not take them, while child 3, the one
    // named W, does.
    EXPECT_FALSE(rotation->getAttribute(0)->getDef().hasFlag(8));
    EXPECT_TRUE(rotation->getAttribute(3)->getDef().hasFlag(8));
    EXPECT_TRUE(plugin->m_filename->getDef().hasFlag(8));
    EXPECT_FALSE(plugin->m_loadOnStartup->getDef().hasFlag(8));
    // The array's definition and its element's definition are separate objects: the first carries
    // the name Plugins, the second stays unnamed.
    const db::AttributeArrayDef& arrayDef = *plugins->getDef().asAttributeArray();
    EXPECT_TRUE(arrayDef.getElementDef().getName().empty());
    EXPECT_EQ(plugins->getName(), L"Plugins");
}

// Writes a different child in each of two elements and reads them back through getElement().
// Elements whose typed pointers led to a shared child, or to the other element's, would fail.
TEST_F(Holder, ArrayElementsAreValuesOfTheTypeWithTheirOwnPointers)
{
    PluginAttribute* first = plugins->add(false);
    PluginAttribute* second = plugins->add(false);
    ASSERT_TRUE(first && second);
    first->m_filename->setValue(L"rig.so");
    second->m_loadOnStartup->setValue(true);
    EXPECT_EQ((*plugins->getElement(0)->m_filename)(), L"rig.so");
    EXPECT_TRUE((*plugins->getElement(1)->m_loadOnStartup)());
    // Two elements take indices 0 and 1, so 2 is the first index past the end; it answers null.
    EXPECT_EQ(plugins->getElement(2), nullptr);
}

TEST_F(Holder, AttributesBuildInGivenStorageOrAlone)
{
    // Declared before the attributes made from it, so it is destroyed after them.
    ColourAttributeDef colourDef(L"Tint", 0, 0);
    // Alone: destroyed and freed through the owner.
    std::unique_ptr<db::Attribute> alone(colourDef.makeAttribute(nullptr, nullptr, false));
    ASSERT_NE(dynamic_cast<ColourAttribute*>(alone.get()), nullptr);
    // In storage (as a parent's block provides): destroying it leaves the
    // storage to its owner.
    EXPECT_EQ(colourDef.getClassSize(), sizeof(ColourAttribute));
    // A plain unsigned char array is only guaranteed an alignment of 1, so alignas is needed
    // before an object can be built in it.
    alignas(ColourAttribute) unsigned char storage[sizeof(ColourAttribute)];
    db::Attribute* placed = colourDef.makeAttribute(nullptr, storage, false);
    // The db::Attribute part must lie at the very start of the object; otherwise the base pointer
    // would differ from the storage address.
    EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(storage));
    static_cast<ColourAttribute*>(placed)->setColour(0.7f, 0.7f, 0.7f, 1.0f);
    float r = 0, g = 0, b = 0, a = 0;
    static_cast<ColourAttribute*>(placed)->getColour(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0.7f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    // Runs the destructor without freeing memory. The storage is a local array, so a delete here
    // would be undefined behaviour.
    std::destroy_at(placed);
}

TEST_F(Holder, BoxesExpandByPointsMarginsAndBoxes)
{
    // The first point given to an invalid box becomes both its minimum and its maximum; the origin
    // is not included.
    box->expand(KQP::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(box->isValid());
    expectVector(box->getMinimum(), 1, 2, 3);
    expectVector(box->getMaximum(), 1, 2, 3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each component is taken separately. The NaN leaves x at 1, while y lowers the minimum from 2
    // to -1 and z raises the maximum from 3 to 5.
    box->expand(KQP::Vector3(nan, -1.0f, 5.0f));
    expectVector(box->getMinimum(), 1, -1, 3);
    expectVector(box->getMaximum(), 1, 2, 5);

    box->clear();
    // A margin given to a cleared box grows it around the origin, so 1 yields -1 to 1 on each axis
    // and the box is usable again.
    box->expand(1.0f);
    expectVector(box->getMinimum(), -1, -1, -1);
    expectVector(box->getMaximum(), 1, 1, 1);

    // Box with box: the union; an invalid other changes nothing.
    setBox(*other, KQP::Vector3(0, 0, 0), KQP::Vector3(3, 0.5f, 0));
    // The other box spans 0 to 3 in x but lies within -1 to 1 in y and z, so the union moves only
    // the maximum's x, from 1 to 3.
    box->expand(*other);
    expectVector(box->getMinimum(), -1, -1, -1);
    expectVector(box->getMaximum(), 3, 1, 1);
    other->clear();
    box->expand(*other);
    expectVector(box->getMaximum(), 3, 1, 1);
    // An invalid box expanded by an invalid one stays invalid.
    box->clear();
    box->expand(*other);
    EXPECT_FALSE(box->isValid());
    // set(other) copies the validity too.
    setBox(*box, KQP::Vector3(0, 0, 0), KQP::Vector3(1, 1, 1));
    // The other box is still invalid from the clear() above. This box is made valid first, so that
    // the copied state is a visible change.
    box->set(*other);
    EXPECT_FALSE(box->isValid());
}

TEST_F(Holder, BoxCentreRadiusAndCorners)
{
    setBox(*box, KQP::Vector3(0, 0, 0), KQP::Vector3(2, 4, 6));
    expectVector(box->getCenter(), 1, 2, 3);
    // The radius is half the diagonal: sides of 2, 4 and 6 give 4 + 16 + 36 = 56, and half its
    // root is about 3.74.
    EXPECT_NEAR(box->getRadius(), std::sqrt(56.0f) / 2, 1e-5f);

    // Three different side lengths, so that two swapped axes or corners cannot give the same
    // result.
    setBox(*box, KQP::Vector3(0, 0, 0), KQP::Vector3(1, 2, 3));
    KQP::Vector3 v[8];
    box->getVertices(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    // The order is part of what is checked. The corners at z = 0 go along y first and then x,
    // those at z = 3 along x first and then y, so the two faces run round in opposite directions.
    const float expected[8][3] = {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0},
                                  {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
    for (int i = 0; i < 8; ++i)
        expectVector(v[i], expected[i][0], expected[i][1], expected[i][2]);
}

// A transformed box must still hold the object: all eight corners count.
TEST_F(Holder, MultiplyKeepsTheBoxAroundItsTransformedCorners)
{
    setBox(*box, KQP::Vector3(0, 0, 0), KQP::Vector3(1, 1, 1));
    // Rows 0 to 2 are the images of the axes and row 3 is the translation. Corner (0, 0, 0) goes
    // to (0, 0, 5) and (1, 1, 1) to (-1, -1, 6), so the old minimum corner supplies the new
    // maximum in x and y.
    KQP::Matrix34 halfTurn;
    halfTurn.rows[0].set(-1, 0, 0);
    halfTurn.rows[1].set(0, -1, 0);
    halfTurn.rows[2].set(0, 0, 1);
    halfTurn.rows[3].set(0, 0, 5);
    box->multiply(halfTurn);
    expectVector(box->getMinimum(), -1, -1, 5);
    expectVector(box->getMaximum(), 0, 0, 6);

    // Turning only the minimum and maximum corners would not do here. They land on (0, 0, 0) and
    // (0, 2c, 1), a box without width. The extent in x comes from (1, 0, 0), which goes to x = c,
    // and (0, 1, 0), which goes to x = -c.
    KQP::Matrix34 eighthTurn;
    const float c = std::sqrt(0.5f);
    eighthTurn.rows[0].set(c, c, 0);
    eighthTurn.rows[1].set(-c, c, 0);
    eighthTurn.rows[2].set(0, 0, 1);
    eighthTurn.rows[3].set(0, 0, 0);
    setBox(*box, KQP::Vector3(0, 0, 0), KQP::Vector3(1, 1, 1));
    box->multiply(eighthTurn);
    expectVector(box->getMinimum(), -c, 0, 0);
    expectVector(box->getMaximum(), c, 2 * c, 1);

    // An invalid box has no corners to transform. It must stay invalid and not turn into a box
    // around the translation.
    other->clear();
    other->multiply(halfTurn);
    EXPECT_FALSE(other->isValid());
}

TEST_F(Holder, QuaternionReadsIntoOneKeptValue)
{
    const KQP::Quat& q = (*rotation)();
    rotation->setValue(0.5f, -0.5f, 0.25f, 0.75f);
    const KQP::Quat& r = (*rotation)();
    // The call operator hands out a reference to the same object each time, so a reference kept
    // from an earlier call sees later values. A caller that needs the old rotation must copy it.
    EXPECT_EQ(&r, &q);
    EXPECT_EQ(r.x, 0.5f);
    EXPECT_EQ(r.y, -0.5f);
    EXPECT_EQ(r.z, 0.25f);
    EXPECT_EQ(r.w, 0.75f);
}

// The scene's render settings point only at cameras.
TEST(SceneSettings, ViewportCamerasMustBeCameras)
{
    test::SceneLogger logger;
    Scene scene(L"Settings");
    auto* camera = new CameraNode(L"Camera");
    auto* plain = new Node(L"Plain");
    scene.getRootNodes().add(camera);
    scene.getRootNodes().add(plain);
    db::PointerArray<CameraNode>& cameras = *scene.getRenderSettings().m_viewportCamera;
    cameras.add(camera, false);
    // Adds an empty entry at index 1, so that the setElement() below has an existing place to
    // write to.
    cameras.add(nullptr, false);
    // The array is typed for cameras, yet setElement() compiles with a plain node, so the type has
    // to be checked at run time. The refused node leaves the entry null.
    cameras.setElement(plain, 1);
    EXPECT_EQ(cameras.getElement(0), camera);
    EXPECT_EQ(cameras.getElement(1), nullptr);
}

} // namespace compound_types_test
} // namespace sg
