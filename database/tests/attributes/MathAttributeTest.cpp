/*
 * Checks the vector, quaternion and matrix attributes for conversions, equality, list errors, and
 * XML and binary output. Tests create attributes from a definition carrying a default but no
 * limits, change the value, then compare getters, text or bytes with exact expectations. A
 * recurring rule is that the fourth component of a vector or matrix row is held in memory but left
 * out of comparison, XML and binary output, while a quaternion's w is real data. Equality also
 * differs by type: NaN makes vectors and quaternions unequal, but is tolerated in matrices.
 */
#include "database/attributes/Memento.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace db {
namespace {

using test::bytesOf;
using test::cat;
using test::le32;
using test::leFloat;
using test::leName;
using test::make;
using test::TestLogger;
using test::UndoAccess;
using test::unusedFrame;
using test::xmlOf;

using Bytes = std::vector<unsigned char>;
using test::kNaN;

// The tests use this to put a chosen value in w, which the three-argument constructor does not
// take, and so show where w is kept or ignored.
KQP::Vector3 vec(float x, float y, float z, float w)
{
    KQP::Vector3 v(x, y, z);
    v.w = w;
    return v;
}

const KQP::Matrix34 kIdentity(1);

// As a number, a vector is its length: (3, 4, 0) gives 5. It becomes the translation row of a
// matrix, while as a quaternion it gives the identity whatever its value.
TEST(Vector3Attribute, ConversionsAndEquality)
{
    Vector3AttributeDef def(L"V", 0, 0, vec(1, 2, 3, 9));
    auto a = make<Vector3Attribute>(def);
    EXPECT_EQ(a->getValue().w, 9.0f); // the default keeps all four floats
    struct Case {
        KQP::Vector3 value;
        float length;
        int asInt;
        bool asBool;
        const wchar_t* text;
    };
    const Case cases[] = {
        {KQP::Vector3(3, 4, 0), 5.0f, 5, true, L"3 4 0"},
        {KQP::Vector3(0, 0, 0), 0.0f, 0, false, L"0 0 0"},
        {KQP::Vector3(-0.5f, 0, 0), 0.5f, 0, true, L"-0.5 0 0"},
    };
    for (const Case& c : cases) {
        a->setValue(c.value);
        EXPECT_EQ(a->getValueAsFloat(), c.length);
        EXPECT_EQ(a->getValueAsDouble(), static_cast<double>(c.length));
        EXPECT_EQ(a->getValueAsInt(), c.asInt);
        EXPECT_EQ(a->getValueAsEnum(), c.asInt);
        // The bool comes from the length before it is cut to an int. For (-0.5, 0, 0) the length
        // 0.5 gives int 0 but bool true.
        EXPECT_EQ(a->getValueAsBool(), c.asBool);
        EXPECT_EQ(a->getValueAsString(), c.text);
        EXPECT_EQ(a->getValueAsMatrix34().rows[3].x, c.value.x);
        const KQP::Quat q = a->getValueAsQuaternion();
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.w, 1.0f);
    }
    // Only x, y and z are compared; a NaN component equals nothing.
    auto b = make<Vector3Attribute>(def);
    a->setValue(vec(1, 2, 3, 0));
    b->setValue(vec(1, 2, 3, 5));
    EXPECT_TRUE(a->compare(*b));
    // The default has w 9 and b has w 5, yet b still counts as default because w takes no part.
    EXPECT_TRUE(b->isDefaultValue());
    a->setValue(KQP::Vector3(1, kNaN, 3));
    EXPECT_FALSE(a->compare(*a));
    EXPECT_TRUE(a->getValueAsBool()); // a NaN length is not 0
}

TEST(QuaternionAttribute, ConversionsAndTheDynamicDefault)
{
    QuaternionAttributeDef def(L"Q", 0, 0, KQP::Quat(1, 0, 0, 0));
    auto q = make<QuaternionAttribute>(def);
    // Only x is set here, so a conversion that returned w would give 0 and fail.
    EXPECT_EQ(q->getValueAsFloat(), 1.0f);
    // The vector form does not copy the components: x is 1 in the quaternion but 0 here.
    const KQP::Vector3 v = q->getValueAsVector3();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
    EXPECT_EQ(q->getValueAsString(), L"1 0 0 0");

    // A dynamic quaternion starts with the given default, but its own
    // definition holds the identity.
    DynamicQuaternionAttribute d(def, nullptr, false);
    EXPECT_EQ(d.getValue().x, 1.0f);
    // The current value (1, 0, 0, 0) came from the passed definition, while the default it is
    // compared with is the identity in the attribute's own definition.
    EXPECT_FALSE(d.isDefaultValue());
    d.setValue(KQP::Quat(0, 0, 0, 1));
    EXPECT_TRUE(d.isDefaultValue());
    d.setValue(KQP::Quat(0, 0, 0, kNaN));
    EXPECT_FALSE(d.compare(d));
}

TEST(QuaternionAttribute, MatrixOfAQuaternionHasAZeroTranslation)
{
    // The rotation sets only the axis rows; the translation row used to keep
    // whatever the previous conversion left in the shared matrix.
    QuaternionAttributeDef qdef(L"Q", 0, 0, KQP::Quat(0, 0, 0, 1));
    auto q = make<QuaternionAttribute>(qdef);
    // A rotation by 90 degrees uses the sine and cosine of 45 degrees, both the square root of
    // 0.5, for z and w.
    const float half = std::sqrt(0.5f);
    q->setValue(KQP::Quat(0, 0, half, half)); // 90 degrees about z
    const KQP::Matrix34 m = q->getValueAsMatrix34();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m.rows[3][c], 0.0f) << c;
    // The x axis turns onto y, so row 0 has y = 2 * z * w, about 1. The rounded square root makes
    // this inexact, hence the tolerance.
    EXPECT_NEAR(m.rows[0].y, 1.0f, 1e-6f);
    EXPECT_EQ(m.rows[0].w, 0.0f);

    // A matrix attribute assigned from a quaternion gets that zero row.
    KQP::Matrix34 moved = kIdentity;
    // Starting from a translation of 5, 6, 7 shows that assign overwrites the row and does not
    // merely leave zeros in place.
    moved.rows[3] = KQP::Vector3(5, 6, 7);
    Matrix34AttributeDef mdef(L"M", 0, 0, moved);
    auto matrix = make<Matrix34Attribute>(mdef);
    matrix->assign(*q);
    EXPECT_EQ(matrix->getValue().rows[3].x, 0.0f);
    EXPECT_EQ(matrix->getValue().rows[3].z, 0.0f);
    // The quaternion is converted to a matrix for the comparison, so it must match the matrix just
    // assigned from it.
    EXPECT_TRUE(matrix->compare(*q));
}

// As a number, a matrix is its determinant, and its vector form repeats that number instead of
// giving the translation. The text lists three components per row and leaves out the fourth.
TEST(Matrix34Attribute, ConversionsAndToleranceZeroCompare)
{
    Matrix34AttributeDef def(L"M", 0, 0, kIdentity);
    auto m = make<Matrix34Attribute>(def);
    EXPECT_EQ(m->getValueAsFloat(), 1.0f);
    const KQP::Quat q = m->getValueAsQuaternion();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(m->getValueAsString(), L"1 0 0 0 1 0 0 0 1 0 0 0");
    // The diagonal 2, 3, 4 gives the determinant 24. The translation is 1 in each component, so
    // the vector check below would fail if it returned the translation.
    KQP::Matrix34 scaled(KQP::Vector3(2, 0, 0), KQP::Vector3(0, 3, 0), KQP::Vector3(0, 0, 4), KQP::Vector3(1, 1, 1));
    m->setValue(scaled);
    EXPECT_EQ(m->getValueAsFloat(), 24.0f);
    EXPECT_EQ(m->getValueAsInt(), 24);
    EXPECT_EQ(m->getValueAsVector3().y, 24.0f);

    // A NaN difference counts as equal; the fourth components are ignored.
    auto other = make<Matrix34Attribute>(def);
    // With a tolerance of zero, elements differ only if their difference is greater than 0, and
    // that test is false for NaN. Code that needs to detect NaN cannot rely on this compare.
    KQP::Matrix34 withNaN = scaled;
    withNaN.rows[1].x = kNaN;
    withNaN.rows[2].w = 8.0f;
    other->setValue(withNaN);
    EXPECT_TRUE(m->compare(*other));
    // The NaN is still there, but the translation z is now 2 against 1, and one real difference is
    // enough to make the matrices unequal.
    withNaN.rows[3].z = 2.0f;
    other->setValue(withNaN);
    EXPECT_FALSE(m->compare(*other));
}

// The logged names are not the class names: the list types report Vector3Attribute,
// MatrixAttribute and QuaternionAttribute, without Array. Anything that searches the log depends
// on these exact texts.
TEST(MathAttributes, ListMessagesPerFamily)
{
    Vector3ArrayAttributeDef vdef(L"V", 0, 0, KQP::Vector3(1, 1, 1));
    Matrix34ArrayAttributeDef mdef(L"M", 0, 0, kIdentity);
    QuaternionArrayAttributeDef qdef(L"Q", 0, 0, KQP::Quat(0, 0, 0, 1));
    auto v = make<Vector3ArrayAttribute>(vdef);
    auto m = make<Matrix34ArrayAttribute>(mdef);
    auto q = make<QuaternionArrayAttribute>(qdef);
    TestLogger logger;
    // All three lists are empty, so index 1 is past the only valid insert position, 0, and there
    // is no element for removeAt to take.
    EXPECT_FALSE(v->insert(KQP::Vector3(0, 0, 0), 1));
    EXPECT_FALSE(m->insert(kIdentity, 1));
    EXPECT_FALSE(q->removeAt(0));
    EXPECT_FALSE(v->removeAt(0));
    EXPECT_FALSE(m->removeAt(0));
    for (const wchar_t* message :
         {L"Invalid index in Vector3Attribute::insert()", L"Invalid index in MatrixAttribute::insert()",
          L"Invalid index in QuaternionAttribute::remove()", L"Invalid index in Vector3Attribute::remove()",
          L"Invalid index in MatrixAttribute::remove()"})
        EXPECT_TRUE(logger.contains(message)) << message;
    // Growing the list fills it with the default (1, 1, 1), which is what the comparison with w
    // below relies on.
    v->resize(2);
    EXPECT_EQ(v->getElement(1).y, 1.0f);
    auto w = make<Vector3ArrayAttribute>(vdef);
    w->setValue(std::vector<KQP::Vector3>{vec(1, 1, 1, 4), vec(1, 1, 1, 5)});
    EXPECT_TRUE(v->compare(*w)); // w is ignored element by element too
}

// Components are written as the hex of their float bits, so 2 is 40000000. The vector's w of 7
// does not appear, whereas the quaternion has a W element.
TEST(MathAttributes, XMLTextOfEveryForm)
{
    Vector3AttributeDef vdef(L"V", 0, 0, KQP::Vector3(0, 0, 0));
    auto v = make<Vector3Attribute>(vdef);
    v->setValue(vec(1, 2, 0, 7));
    EXPECT_EQ(xmlOf(*v), R"(<V type="vector3"><X>3f800000</X><Y>40000000</Y><Z>00000000</Z></V>)");

    QuaternionAttributeDef qdef(L"Q", 0, 0, KQP::Quat(0, 0, 0, 1));
    DynamicQuaternionAttribute q(qdef, nullptr, false);
    // Dynamic math attributes write exactly the static form, no default.
    EXPECT_EQ(xmlOf(q), R"(<Q type="quaternion" dynamic="true">)"
                        R"(<X>00000000</X><Y>00000000</Y><Z>00000000</Z><W>3f800000</W></Q>)");

    Matrix34AttributeDef mdef(L"M", 0, 0, kIdentity);
    auto m = make<Matrix34Attribute>(mdef);
    // Each row has only C0 to C2, so the fourth component of a row is not stored, and R3 is the
    // translation.
    EXPECT_EQ(xmlOf(*m), "<M type=\"matrix34\">"
                         "<R0><C0>3f800000</C0><C1>00000000</C1><C2>00000000</C2></R0>"
                         "<R1><C0>00000000</C0><C1>3f800000</C1><C2>00000000</C2></R1>"
                         "<R2><C0>00000000</C0><C1>00000000</C1><C2>3f800000</C2></R2>"
                         "<R3><C0>00000000</C0><C1>00000000</C1><C2>00000000</C2></R3></M>");

    Vector3ArrayAttributeDef ldef(L"L", 0, 0, KQP::Vector3(0, 0, 0));
    DynamicVector3ArrayAttribute list(ldef, nullptr, false);
    // The first element equals the default but is still written, without an index. Dynamic float
    // lists behave differently and skip such elements.
    list.setValue(std::vector<KQP::Vector3>{KQP::Vector3(0, 0, 0), KQP::Vector3(1, 0, 0)});
    EXPECT_EQ(xmlOf(list), R"(<L type="vector3Array" size="2" dynamic="true">)"
                           R"(<Elem><X>00000000</X><Y>00000000</Y><Z>00000000</Z></Elem>)"
                           R"(<Elem><X>3f800000</X><Y>00000000</Y><Z>00000000</Z></Elem></L>)");
}

TEST(MathAttributes, BinaryAndMementoForms)
{
    Vector3AttributeDef vdef(L"Pos", 0, 0, KQP::Vector3(0, 0, 0));
    UndoAccess<DynamicVector3Attribute> v(vdef, nullptr, false);
    v.setValue(vec(1, 2, 3, 4));
    // The dynamic form is the static one: x, y, z; w is never written.
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return v.writeValueBinary(s, unusedFrame<SaverBinary>(), v); }),
              cat({leFloat(1), leFloat(2), leFloat(3)}));
    Memento m;
    v.createMemento(m);
    // The serialised memento puts the value before the name and drops w, unlike the memento in
    // memory, which is restored below with w intact.
    EXPECT_EQ(bytesOf([&](OutputStream& s) { return v.serialiseMemento(m, s); }),
              cat({leFloat(1), leFloat(2), leFloat(3), leName(L"Pos")}));
    v.setValue(KQP::Vector3(0, 0, 0));
    v.assignFromMemento(m);
    EXPECT_EQ(v.getValue().w, 4.0f); // mementos carry all four floats

    Matrix34AttributeDef mdef(L"M", 0, 0, kIdentity);
    auto matrix = make<Matrix34Attribute>(mdef);
    const Bytes bytes =
        bytesOf([&](OutputStream& s) { return matrix->writeValueBinary(s, unusedFrame<SaverBinary>(), *matrix); });
    // Four rows of three floats at 4 bytes each make 48 bytes; writing the fourth components would
    // make 64.
    EXPECT_EQ(bytes.size(), 48u);
    // Row 1 starts at byte 12 and y is 4 bytes further, so the 1 on the diagonal is at byte 16.
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), leFloat(1)); // row 1, y

    QuaternionArrayAttributeDef qdef(L"Q", 0, 0, KQP::Quat(0, 0, 0, 1));
    auto quats = make<QuaternionArrayAttribute>(qdef);
    TestLogger logger;
    // The count says two quaternions, but only five floats follow. The first takes 1 to 4, and the
    // second runs out after its x.
    MemoryBlock block = test::blockOf(cat({le32(2), leFloat(1), leFloat(2), leFloat(3), leFloat(4), leFloat(5)}));
    MemoryInputStream in(block);
    EXPECT_FALSE(quats->readValueBinary(in, unusedFrame<LoaderBinary>(), L"", 0));
    EXPECT_TRUE(logger.contains(L"Failed to read float"));
    // The complete first quaternion stays in the list after the failure, so a caller that gets
    // false must not assume the list is unchanged. If it were empty, at(0) would throw.
    EXPECT_EQ(quats->getStoredList().at(0).w, 4.0f);
}

} // namespace
} // namespace db
