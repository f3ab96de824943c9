// The animation layer, trajectory key and safeguard compound types: every
// child against its golden row (nested colour and quaternion included), the
// typed pointers and arrays of keys.

#include "scenegraph/tests/attributes/ChildTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/base/ProductIdentity.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"

#include "scenegraph/attributes/AnimationTypes.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

#include <algorithm>
#include <cstring>

namespace sg {
namespace animation_types_test {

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
// A row marked Own expects the child to carry the flags passed to its compound; Zero marks a child
// whose flags stay 0 whatever the compound gets.
constexpr auto Own = test::ChildFlags::Compounds;
constexpr auto Zero = test::ChildFlags::Zero;

const KQP::Vector3 Origin(0, 0, 0);
// The enum names stand in value order, so value 0 reads as "constant" here and as "broken" below.
// The tables use these lists while the file's statics are initialised in order of declaration, so
// the lists must stay above them.
const std::vector<std::wstring> Interpolations{L"constant", L"linear", L"spline", L"external"};
const std::vector<std::wstring> Continuities{L"broken", L"linear", L"linearCoupled"};

// The nested types as these types build them.
const ChildTable ColourRows{
    {L"Red", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Green", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Blue", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Opacity", AT_FLOAT, Own, 0, 1.0f, Unbounded},
};
// The defaults make the identity rotation. W alone takes the compound's flags: built with 8, the
// quaternion is expected to give 8 to W and 0 to X, Y and Z.
const ChildTable QuaternionRows{
    {L"X", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
    {L"Y", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
    {L"Z", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
    {L"W", AT_FLOAT, Own, 0, 1.0f, Unbounded},
};

// Rows stand in child order, since a row is matched to a child by position. A compound's row
// points to the table of its own children, which lets the check go down into the nested type.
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
    // The last word is 72, two bits at once, so a child that kept just one of them would differ
    // from its row.
    for (int flags : {0, 8, 8 | 64}) {
        test::expectTypeMatches<AnimationLayerAttributeDef>(AnimationLayerRows, flags, 5);
        test::expectTypeMatches<TranslationKeyframeAttributeDef>(TranslationKeyframeRows, flags, 0);
        test::expectTypeMatches<RotationKeyframeAttributeDef>(RotationKeyframeRows, flags, 0);
        test::expectTypeMatches<SafeGuardAttributeDef>(SafeGuardRows, flags, 0);
    }
}

// Builds the definition of an array whose elements are ElementDef's own Value type, so that add
// and getElement return typed elements with their named pointers. The element definition gets an
// empty name and flags 0; the first KeyArrays test checks the empty name.
template <typename ElementDef>
db::AttributeDef* arrayOfValues(const wchar_t* name)
{
    return new db::TypedAttributeArrayDef<typename ElementDef::Value>(name, new ElementDef(std::wstring(), 0), 0, 0,
                                                                      false);
}

/// A node holding the animation-layers node's array and the trajectory
/// node's three arrays after the scene node's members, all built with
/// flags 0 as those nodes build them.
class KeyHolderNode;
class KeyHolderNodeDef : public NodeTypeDef<KeyHolderNode, NodeDef> {
public:
    KeyHolderNodeDef()
    {
        // The scene node's members take indices 0 to 7, so the arrays start at 8. The holder's
        // accessors repeat these numbers, and both places must change together.
        addAttributeDef(arrayOfValues<AnimationLayerAttributeDef>(L"Layers"), 8);
        addAttributeDef(arrayOfValues<TranslationKeyframeAttributeDef>(L"TranslationKeyframesArray"), 9);
        addAttributeDef(arrayOfValues<RotationKeyframeAttributeDef>(L"RotationKeyframesArray"), 10);
        addAttributeDef(arrayOfValues<SafeGuardAttributeDef>(L"SafeGuardsArray"), 11);
    }
};

class KeyHolderNode : public Node {
    // The identity's static members are defined below the class, and a new node type needs its own
    // set of them.
    SG_NODE_TYPE_IDENTITY(KeyHolderNodeDef)
public:
    // Without a definition the node uses its own Def; a derived type would pass its own instead.
    explicit KeyHolderNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : Node(name, def ? def : &Def, loading)
    {
    }
    // Element must be the value type of the array added at this index, for example
    // SafeGuardAttribute with 11. The result is dereferenced at once, so a child has to exist
    // there.
    template <typename Element>
    db::TypedAttributeArray<Element>& array(unsigned index)
    {
        return *typedChild<db::TypedAttributeArray<Element>>(*this, index);
    }
    db::TypedAttributeArray<AnimationLayerAttribute>& layers() { return array<AnimationLayerAttribute>(8); }
    db::TypedAttributeArray<TranslationKeyframeAttribute>& translations()
    {
        return array<TranslationKeyframeAttribute>(9);
    }
    db::TypedAttributeArray<RotationKeyframeAttribute>& rotations() { return array<RotationKeyframeAttribute>(10); }
    db::TypedAttributeArray<SafeGuardAttribute>& guards() { return array<SafeGuardAttribute>(11); }

private:
    // Ends the object without freeing its memory, which stays with the caller.
    void destruct() override { this->~KeyHolderNode(); }
};

int KeyHolderNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring KeyHolderNode::NamespaceID = L"sgtest";
const std::wstring KeyHolderNode::ClassID = L"KeyHolder";
KeyHolderNodeDef KeyHolderNode::Def;
// The registrar is handed Def and both names, so all three have to be initialised before it;
// within one source file the order of definition decides that.
const db::NodeDefRegistrar registerKeyHolder(KeyHolderNode::Def, KeyHolderNode::NamespaceID, KeyHolderNode::ClassID);
db::NodeDef* const KeyHolderNode::SuperDef = &Node::Def;
const bool KeyHolderNode::Abstract = false;

// Gives each test a fresh holder with four empty arrays and a product identity of its own, and
// puts the previous identity back afterwards.
class KeyArrays : public ::testing::Test {
protected:
    // Saved documents carry the product's version, which loads check.
    KeyArrays() { db::setProductIdentity(L"Kalvora", L"1.0.0"); }
    ~KeyArrays() override { db::setProductIdentity(m_productID, m_productVersion); }

    // These initialisers run before the constructor's body, so they copy the identity that was set
    // before the test changed it. Setting the new one in an earlier member's initialiser would
    // lose the old values.
    std::wstring m_productID = db::getProductID();
    std::wstring m_productVersion = db::getProductVersion();
    // Declared before the holder, so it exists while the holder is built and outlives it.
    test::SceneLogger logger;
    KeyHolderNode holder{L"Holder"};
};

// Adds elements to each array and checks that their member pointers name their children in order,
// that new elements hold the row defaults, and that writing to one element leaves its neighbour
// alone.
TEST_F(KeyArrays, ElementsAreValuesWithTheirOwnPointers)
{
    auto& layers = holder.layers();
    auto& translations = holder.translations();
    auto& rotations = holder.rotations();
    auto& guards = holder.guards();
    EXPECT_EQ(translations.getName(), L"TranslationKeyframesArray");
    EXPECT_TRUE(translations.getDef().asAttributeArray()->getElementDef().getName().empty());

    // A null result has to stop the test here, as the next lines read through the pointer.
    AnimationLayerAttribute* layer = layers.add(false);
    ASSERT_NE(layer, nullptr);
    test::expectPointersInOrder(
        *layer, {layer->m_label, layer->m_weight, layer->m_colour, layer->m_isVisible, layer->m_isOverride});
    // Written through the pointer from add and read through getElement(0), so both must reach the
    // same element. Values such as 0.5 and 0.25 are exact in binary, which allows comparing with
    // EXPECT_EQ.
    layer->m_colour->setColour(0.5f, 0.25f, 0.0f, 1.0f);
    float r = 0, g = 0, b = 0, a = 0;
    layers.getElement(0)->m_colour->getColour(r, g, b, a);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(g, 0.25f);

    TranslationKeyframeAttribute* first = translations.add(false);
    // The first pointer is used again after this add, so the array has to keep its elements in
    // place as it grows.
    TranslationKeyframeAttribute* second = translations.add(false);
    ASSERT_TRUE(first && second);
    test::expectPointersInOrder(*first, {first->m_orderIndex, first->m_inputTangentControlPoint, first->m_translation,
                                         first->m_outputTangentControlPoint, first->m_interpolationType,
                                         first->m_continuityType});
    // The order index is plain data: the first key gets 1 and the second 0, yet element 0 is still
    // the first key and reads 1.
    first->m_orderIndex->setValue(1);
    second->m_orderIndex->setValue(0);
    second->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::External));
    EXPECT_EQ((*translations.getElement(0)->m_orderIndex)(), 1);
    EXPECT_EQ(translations.getElement(1)->m_interpolationType->getValueAsString(), L"external");
    // The first key was never given a type, so it must still show the default although the second
    // now says "external".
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

/// Collects the bytes a saver writes.
class BytesOut : public db::OutputStream {
public:
    explicit BytesOut(db::OutputStreamEncoding encoding) : OutputStream(encoding) {}
    bool isOK() const override { return true; }
    using OutputStream::write;
    bool write(const char* data, unsigned count) override
    {
        // Appends by count and not up to a terminator, as binary data may hold zero bytes.
        bytes.append(data, count);
        return true;
    }
    std::string bytes;
};

/// Hands a byte string to a loader.
class BytesIn : public db::InputStream {
public:
    // Keeps its own copy of the bytes, so the saved document stays as it was.
    explicit BytesIn(std::string data) : m_data(std::move(data)) {}
    using InputStream::read;
    unsigned read(char* buffer, unsigned count) override
    {
        // A read near the end is cut to what is left: with 10 bytes, position 8 and a count of 4,
        // it gives 2 and the next read gives 0. The position never passes the size, so the
        // unsigned subtraction can't wrap.
        const std::size_t n = std::min<std::size_t>(count, m_data.size() - m_position);
        std::memcpy(buffer, m_data.data() + m_position, n);
        m_position += n;
        return static_cast<unsigned>(n);
    }
    const char* getData(unsigned& size) const override
    {
        // Gives the whole buffer from its start, whatever has been read already.
        size = static_cast<unsigned>(m_data.size());
        return m_data.data();
    }
    bool isOK() const override { return true; }

private:
    std::string m_data;
    std::size_t m_position = 0;
};

// A load grows the arrays element by element; every loaded element is a
// value of its type whose pointers name the loaded children.
TEST_F(KeyArrays, SavedKeysLoadBackIntoValuesWithTheirOwnPointers)
{
    // The values set from here on differ from the row defaults wherever they are to prove loading:
    // a visible flag of false against true, a red of 0.5 against 1. A child the loader skipped
    // would show its default.
    AnimationLayerAttribute* layer = holder.layers().add(false);
    layer->m_label->setValue(L"Upper body");
    layer->m_colour->setColour(0.5f, 0.0f, 0.0f, 1.0f);
    layer->m_isVisible->setValue(false);
    auto& translations = holder.translations();
    for (int i = 0; i < 3; ++i) {
        TranslationKeyframeAttribute* key = translations.add(false);
        // Order indices run 2, 1, 0 while x runs 0, 1, 2, so keys loaded in reverse order would
        // fail the checks below.
        key->m_orderIndex->setValue(2 - i);
        key->m_translation->setValue(KQP::Vector3(float(i), 1, 0));
        key->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Spline));
    }
    RotationKeyframeAttribute* rotation = holder.rotations().add(false);
    rotation->m_attachPoint->setValue(0.75f);
    // A unit quaternion with z at 1 and w at 0, the reverse of the default in both.
    rotation->m_quaternion->setValue(0, 0, 1, 0);
    rotation->m_continuityType->setValue(static_cast<int>(KeyContinuity::LinearCoupled));
    holder.guards().add(false)->m_hardRadius->setValue(2.5f);

    BytesOut binary(db::UCS2Encoding);
    ASSERT_TRUE(db::SaverBinary(binary, 0).save(holder));
    BytesOut xml(db::UTF8Encoding);
    ASSERT_TRUE(db::SaverXML(xml, 0).save(holder));
    // Both documents come from the same holder, so one set of expectations serves the two formats.
    for (const BytesOut* saved : {&binary, &xml}) {
        SCOPED_TRACE(saved == &binary ? "binary" : "XML");
        // A new node each round, so the XML round can't pass on values the binary one loaded.
        KeyHolderNode loaded(L"Loaded");
        // Declared before the loader that reads from it, so it is destroyed after the loader.
        BytesIn in(saved->bytes);
        std::unique_ptr<db::Loader> loader;
        if (saved == &binary)
            loader = std::make_unique<db::LoaderBinary>(in, 0, nullptr);
        else
            loader = std::make_unique<db::LoaderXML>(in, 0, nullptr);
        // A failed ASSERT leaves the whole test, so if the binary document fails here, the XML one
        // isn't tried.
        ASSERT_TRUE(loader->load(loaded));

        auto& layers = loaded.layers();
        // The size is checked first because element 0 is dereferenced next.
        ASSERT_EQ(layers.size(), 1u);
        AnimationLayerAttribute& loadedLayer = *layers.getElement(0);
        test::expectPointersInOrder(loadedLayer, {loadedLayer.m_label, loadedLayer.m_weight, loadedLayer.m_colour,
                                                  loadedLayer.m_isVisible, loadedLayer.m_isOverride});
        EXPECT_EQ((*loadedLayer.m_label)(), L"Upper body");
        EXPECT_EQ((*loadedLayer.m_colour->m_green)(), 0.0f);
        EXPECT_EQ((*loadedLayer.m_colour->m_red)(), 0.5f);
        EXPECT_FALSE((*loadedLayer.m_isVisible)());

        auto& keys = loaded.translations();
        ASSERT_EQ(keys.size(), 3u);
        for (unsigned i = 0; i < 3; ++i) {
            TranslationKeyframeAttribute& key = *keys.getElement(i);
            // Loading must set the named pointer to the element's own child 0, the place of
            // OrderIndex in its table.
            EXPECT_EQ(key.m_orderIndex, key.getAttribute(0));
            EXPECT_EQ((*key.m_orderIndex)(), 2 - int(i));
            EXPECT_EQ((*key.m_translation)().x, float(i));
            EXPECT_EQ(key.m_interpolationType->getValueAsString(), L"spline");
        }

        auto& rotations = loaded.rotations();
        ASSERT_EQ(rotations.size(), 1u);
        RotationKeyframeAttribute& loadedRotation = *rotations.getElement(0);
        // Child 2 is the Quaternion row of the rotation table.
        EXPECT_EQ(loadedRotation.m_quaternion, loadedRotation.getAttribute(2));
        EXPECT_EQ((*loadedRotation.m_attachPoint)(), 0.75f);
        EXPECT_EQ((*loadedRotation.m_quaternion)().z, 1.0f);
        EXPECT_EQ((*loadedRotation.m_quaternion)().w, 0.0f);
        EXPECT_EQ((*loadedRotation.m_continuityType)(), static_cast<int>(KeyContinuity::LinearCoupled));

        auto& guards = loaded.guards();
        ASSERT_EQ(guards.size(), 1u);
        EXPECT_EQ((*guards.getElement(0)->m_hardRadius)(), 2.5f);
    }
}

} // namespace animation_types_test
} // namespace sg
