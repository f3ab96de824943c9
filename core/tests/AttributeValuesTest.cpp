// Typed values through attribute handles: the getters' conversion and
// index rules, the setters' append rule on arrays, enumerations by name,
// whole-array reads and writes, references, value copies, and that no
// mutator changes an attribute of a non-editable object.

#include "core/tests/AttributeValuesFixture.h"

#include "core/objects/XMaterialAttributes.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "database/attributes/PointerAttribute.h"
#include "database/base/Log.h"

#include <functional>
#include <memory>

namespace KQX::test {
namespace attribute_values_test {

using AttributeValuesTest = AttributeValuesFixture;

/// A matrix whose translation row is (x, 0, 0).
XMatrix translatedBy(float x)
{
    // Two such matrices differ only in row 3, so reading rows[3].x back tells which one was
    // stored: 4 for translatedBy(4).
    KQP::Matrix34 m(1);
    m.rows[3] = KQP::Vector3(x, 0, 0);
    return XMatrix(m);
}

// Getters follow two rules: a single value is converted to the type asked for, whatever the index,
// while an array element is given only by the getter of the array's own type and only for an index
// within the array. A read that breaks a rule yields the getter's empty value.
TEST_F(AttributeValuesTest, GettersConvertSingleValuesAndReadOnlyArraysOfTheirType)
{
    member(L"Count").SetInteger(3);
    member(L"Lengths").SetFloat(KQutils::Vector<float>{1.5f, 2.5f});
    member(L"Counts").SetInteger(KQutils::Vector<int>{4, 5});
    member(L"Label").SetString(L"four");

    // Each call of member makes a new handle, so a value read here must have been stored in the
    // node and not in the handle that wrote it.
    EXPECT_EQ(member(L"Count").Float(), 3.0f) << "a single Integer converts";
    EXPECT_EQ(member(L"Count").Integer(5), 3) << "the index of a single value is ignored";
    EXPECT_EQ(member(L"Count").Double(), 3.0);
    EXPECT_TRUE(member(L"Count").Boolean());
    EXPECT_EQ(member(L"Count").String(), L"3");
    EXPECT_EQ(member(L"Label").Integer(), 4) << "the database converts a string to its length";
    EXPECT_EQ(member(L"Lengths").Float(1), 2.5f);
    // Two elements were written, so 1 is the last valid index; 2 and -1 lie just outside either
    // end.
    EXPECT_EQ(member(L"Lengths").Float(2), 0.0f) << "past the end";
    EXPECT_EQ(member(L"Lengths").Float(-1), 0.0f);
    // Element 1 is 2.5 and would give 2 if it were converted, so the 0 shows that the type is
    // checked before the value is used. The same holds for the 4 in Counts, read as a float next.
    EXPECT_EQ(member(L"Lengths").Integer(1), 0) << "an array of another type is not converted";
    EXPECT_EQ(member(L"Counts").Float(0), 0.0f);
    EXPECT_EQ(member(L"Counts").Integer(1), 5);
    EXPECT_EQ(member(L"Lengths").String(0), L"");
    EXPECT_FALSE(member(L"Count").ObjectRef().IsValid()) << "only references give objects";
    EXPECT_EQ(XAttribute().Float(), 0.0f);
    // The addresses are compared, not the text: the getter returns a reference, and for an invalid
    // handle it must refer to the one shared empty string.
    EXPECT_EQ(&XAttribute().String(), &db::EmptyString());
}

// One row per array kind: every element setter follows the same rule, so a
// setter wired to the wrong kind or index shows here.
TEST_F(AttributeValuesTest, ElementSettersAppendOnlyAtIndexZeroOfAnEmptyArray)
{
    // Declared before the table because the two lambdas of the Targets row capture it by
    // reference.
    const XObject other = another(L"other");
    struct Case {
        const wchar_t* member;
        std::function<void(XAttribute&, int)> set;
        std::function<bool(const XAttribute&, int)> holds;
    };
    // Each value written differs from what a fresh element of that array holds, such as 42 against
    // the default 7 in Counts or 1 against 0 in Modes. Otherwise the check that a new element does
    // not yet hold the value could not succeed.
    const Case cases[] = {
        {L"Counts", [](XAttribute& a, int i) { a.SetInteger(42, i); },
         [](const XAttribute& a, int i) { return a.Integer(i) == 42; }},
        {L"Flags", [](XAttribute& a, int i) { a.SetBoolean(true, i); },
         [](const XAttribute& a, int i) { return a.Boolean(i); }},
        {L"Modes", [](XAttribute& a, int i) { a.SetEnumeration(1, i); },
         [](const XAttribute& a, int i) { return a.Enumeration(i) == 1; }},
        {L"Lengths", [](XAttribute& a, int i) { a.SetFloat(2.5f, i); },
         [](const XAttribute& a, int i) { return a.Float(i) == 2.5f; }},
        {L"Precises", [](XAttribute& a, int i) { a.SetDouble(0.25, i); },
         [](const XAttribute& a, int i) { return a.Double(i) == 0.25; }},
        {L"Labels", [](XAttribute& a, int i) { a.SetString(L"x", i); },
         [](const XAttribute& a, int i) { return a.String(i) == L"x"; }},
        {L"Offsets", [](XAttribute& a, int i) { a.SetVector(XVector3(1, 2, 3), i); },
         [](const XAttribute& a, int i) { return a.Vector(i).Z() == 3.0f; }},
        {L"Placements", [](XAttribute& a, int i) { a.SetMatrix(translatedBy(4), i); },
         [](const XAttribute& a, int i) { return a.Matrix(i).AsMatrix().rows[3].x == 4.0f; }},
        {L"Spins", [](XAttribute& a, int i) { a.SetQuaternion(XQuaternion(0, 0, 1, 0), i); },
         [](const XAttribute& a, int i) { return a.Quaternion(i).Z() == 1.0f; }},
        {L"Targets", [&](XAttribute& a, int i) { a.SetObjectRef(other, i); },
         [&](const XAttribute& a, int i) { return a.ObjectRef(i) == other; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member);
        XAttribute array = member(c.member);
        // The size goes 0, 0, 1, 1, 2 through this sequence: index 1 of the empty array is
        // ignored, index 0 appends, 3 and -1 are ignored, and resizing adds a second element. The
        // steps build on each other, so their order matters.
        c.set(array, 1);
        EXPECT_EQ(array.ArraySize(), 0) << "index 1 of an empty array";
        c.set(array, 0);
        ASSERT_EQ(array.ArraySize(), 1) << "index 0 of an empty array appends";
        EXPECT_TRUE(c.holds(array, 0));
        c.set(array, 3);
        c.set(array, -1);
        EXPECT_EQ(array.ArraySize(), 1) << "indices outside a non-empty array";
        // Growing the array is what makes index 1 valid; the new element holds the default until
        // the next write, which then replaces it in place and leaves the size at 2.
        ASSERT_TRUE(array.SetArraySize(2));
        EXPECT_FALSE(c.holds(array, 1));
        c.set(array, 1);
        EXPECT_TRUE(c.holds(array, 1));
        EXPECT_EQ(array.ArraySize(), 2);
    }
}

TEST_F(AttributeValuesTest, SingleValueSettersWriteOnlyTheirOwnTypeAndIgnoreTheIndex)
{
    // The index 7 has no meaning for a single value, so the write goes through as if none had been
    // given.
    member(L"Length").SetFloat(2.5f, 7);
    EXPECT_EQ(member(L"Length").Float(), 2.5f);
    // Getters convert between number types but setters do not: the refused write leaves Precise at
    // its default, 0.0, and the two refused writes below leave Length at 2.5.
    member(L"Precise").SetFloat(1.0f);
    EXPECT_EQ(member(L"Precise").Double(), 0.0) << "only SetDouble writes a Double";
    member(L"Length").SetInteger(9);
    member(L"Length").SetDouble(9.0);
    EXPECT_EQ(member(L"Length").Float(), 2.5f);
    // The write is not refused but pulled to the nearest limit, as Count ranges from -100 to 100.
    member(L"Count").SetInteger(500);
    EXPECT_EQ(member(L"Count").Integer(), 100) << "the definition's limits apply";

    // References: an object stores its node, another handle its attribute;
    // ObjectRef answers scene nodes only.
    const XObject other = another(L"other");
    XAttribute target = member(L"Target");
    target.SetObjectRef(other);
    EXPECT_EQ(target.ObjectRef(), other);
    // The stored pointer is compared directly because ObjectRef cannot tell a reference to an
    // attribute from an empty one; it answers an invalid object for both.
    target.SetAttributeRef(member(L"Count"));
    EXPECT_EQ(target.getAttribute()->asPointer()->getValue(), member(L"Count").getAttribute());
    EXPECT_FALSE(target.ObjectRef().IsValid());
    target.SetObjectRef(other).ClearObjectRef();
    EXPECT_EQ(target.getAttribute()->asPointer()->getValue(), nullptr);

    XAttribute targets = member(L"Targets");
    targets.AddObjectRef(other).AddAttributeRef(member(L"Count"));
    EXPECT_EQ(targets.ArraySize(), 2);
    // Element 0 was added as an object reference, yet the attribute variant empties it too. Index
    // 5 is past the two elements and is ignored.
    targets.ClearAttributeRef(0).ClearObjectRef(5);
    // The list keeps one entry for each element, so an element that names no scene node appears as
    // an invalid object and later entries keep their positions.
    const KQutils::Vector<XObject> refs = targets.ObjectRefs();
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_FALSE(refs[0].IsValid()) << "cleared";
    EXPECT_FALSE(refs[1].IsValid()) << "an attribute is no object";
    targets.ClearObjectRef(7);
    EXPECT_EQ(targets.ArraySize(), 2) << "clearing never appends";
}

// Follows one enumeration through writes by name, then repeats the essentials on an array. A name
// has to match exactly, and one that matches no choice leaves the value alone.
TEST_F(AttributeValuesTest, EnumerationIsSetByItsInternalOrDisplayNameOnly)
{
    XAttribute mode = member(L"Mode");
    EXPECT_EQ(mode.EnumerationStrings(), (std::vector<std::wstring>{L"linearCoupled", L"constant"}));
    // The display name is derived from the internal one by putting a space before the inner
    // capital; "constant" has none and stays the same.
    EXPECT_EQ(mode.EnumerationDisplayStrings(), (std::vector<std::wstring>{L"linear Coupled", L"constant"}));
    EXPECT_EQ(mode.Enumeration(), 1);
    EXPECT_EQ(mode.EnumerationString(), L"constant");

    struct Case {
        const wchar_t* name;
        int index;
        int expected;
    };
    // The rows share one handle and run in order, so each expected value is the state left by all
    // rows up to it: from the default 1 to 0, 1 and 0, then 0 three times. The row with index 1
    // asks for "constant" while the value is 0, so an accepted write would show.
    const Case cases[] = {
        {L"linear Coupled", 0, 0}, // a label selects its choice
        {L"constant", 0, 1},
        {L"linearCoupled", 0, 0},
        {L"Linear Coupled", 0, 0}, // other case: unchanged
        {L"constant", 1, 0},       // a single enumeration takes index 0 only
        {L"missing", 0, 0},
    };
    for (const Case& c : cases) {
        mode.SetEnumeration(std::wstring(c.name), c.index);
        EXPECT_EQ(mode.Enumeration(), c.expected) << c.index;
    }
    EXPECT_EQ(mode.EnumerationDisplayString(), L"linear Coupled");

    XAttribute modes = member(L"Modes");
    // The index defaults to 0. Writing a number there would append to the empty array, as the
    // element setter test shows, so names follow a stricter rule.
    modes.SetEnumeration(L"constant");
    EXPECT_EQ(modes.ArraySize(), 0) << "a name never appends";
    modes.SetEnumeration(KQutils::Vector<int>{0, 0, 0});
    // The array has three elements, so index 2 is the last one and the write at 3 is dropped,
    // which leaves 0, 0, 1.
    modes.SetEnumeration(L"constant", 2).SetEnumeration(L"constant", 3);
    KQutils::Vector<int> values;
    modes.Enumerations(values);
    EXPECT_EQ(values, (KQutils::Vector<int>{0, 0, 1}));
    EXPECT_EQ(modes.EnumerationString(2), L"constant");
    EXPECT_EQ(modes.EnumerationString(3), L"");
    // These are the choices of the definition, hence two, although the array holds three elements.
    EXPECT_EQ(modes.EnumerationStrings().size(), 2u);
    EXPECT_TRUE(member(L"Count").EnumerationStrings().empty());
    EXPECT_EQ(member(L"Count").EnumerationString(), L"");
}

// Covers the calls that move a whole list at once. Reading fills the caller's container anew, and
// writing replaces the earlier contents instead of adding to them.
TEST_F(AttributeValuesTest, WholeArraysAreReadAndReplacedAtOnce)
{
    XAttribute lengths = member(L"Lengths");
    lengths.SetFloat(KQutils::Vector<float>{3, 1, 2});
    KQutils::Vector<float> floats;
    lengths.Floats(floats);
    EXPECT_EQ(floats, (KQutils::Vector<float>{3, 1, 2}));
    // Starts with a 9 so that the result also shows the old contents being discarded: Lengths has
    // three elements, and three zeros come back.
    KQutils::Vector<int> integers{9};
    lengths.Integers(integers);
    EXPECT_EQ(integers, (KQutils::Vector<int>{0, 0, 0})) << "element by element, of another type";
    // The vector still holds three floats from the read above, so an empty result means that the
    // call cleared it.
    member(L"Length").Floats(floats);
    EXPECT_TRUE(floats.empty()) << "a single value is no array";

    const int raw[] = {-5, 17, 300};
    member(L"Counts").SetInteger(raw, 3);
    member(L"Counts").Integers(integers);
    // The limits 0 to 255 apply to each element by itself: -5 becomes 0, 17 stays and 300 becomes
    // 255.
    EXPECT_EQ(integers, (KQutils::Vector<int>{0, 17, 255})) << "clamped by the definition";
    member(L"Precises").SetDouble(KQutils::Vector<double>{0.5});
    KQutils::Vector<double> doubles;
    member(L"Precises").Doubles(doubles);
    EXPECT_EQ(doubles, KQutils::Vector<double>{0.5});
    member(L"Flags").AddBoolean(true).AddBoolean(false);
    KQutils::Vector<bool> booleans;
    member(L"Flags").Booleans(booleans);
    EXPECT_EQ(booleans, (KQutils::Vector<bool>{true, false}));

    member(L"Labels").AddString(L"a").AddString(L"b");
    EXPECT_EQ(member(L"Labels").Strings(), (std::vector<std::wstring>{L"a", L"b"}));
    // Compares addresses, since the list is returned by reference and a single string must answer
    // with the shared empty array.
    EXPECT_EQ(&member(L"Label").Strings(), &db::EmptyStringArray());

    member(L"Offsets").AddVector(XVector3(1, 0, 0));
    member(L"Placements").AddMatrix(translatedBy(2));
    member(L"Spins").AddQuaternion(XQuaternion(1, 0, 0, 0));
    // Asserted, not just expected, because the next line indexes the list and must not do so when
    // it is empty.
    ASSERT_EQ(member(L"Offsets").Vectors().size(), 1u);
    EXPECT_EQ(member(L"Offsets").Vectors()[0].X(), 1.0f);
    ASSERT_EQ(member(L"Placements").Matrices().size(), 1u);
    EXPECT_EQ(member(L"Placements").Matrices()[0].AsMatrix().rows[3].x, 2.0f);
    ASSERT_EQ(member(L"Spins").Quaternions().size(), 1u);
    EXPECT_EQ(member(L"Spins").Quaternions()[0].X(), 1.0f);
    EXPECT_TRUE(member(L"Spin").Quaternions().empty());

    // The whole matrix list in one write stores what element writes store.
    const KQutils::Vector<XMatrix> matrices{translatedBy(3), translatedBy(4), translatedBy(5)};
    XAttribute placements = member(L"Placements");
    // Placements already holds the matrix added above, so a size of 3 afterwards, not 4, shows
    // that the list was replaced.
    placements.SetMatrix(matrices);
    XAttribute byElement(another(L"by element"), std::wstring(L"Placements"));
    // Sized beforehand because element writes append only at index 0 of an empty array. Without
    // this the first write would make one element, and those at 1 and 2 would fall outside it and
    // be dropped.
    byElement.SetArraySize(3);
    for (int i = 0; i < 3; ++i)
        byElement.SetMatrix(matrices[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(placements.getAttribute()->compare(*byElement.getAttribute()));
    ASSERT_EQ(placements.Matrices().size(), 3u);
    EXPECT_EQ(placements.Matrices()[2].AsMatrix().rows[3].x, 5.0f);
    member(L"Placement").SetMatrix(matrices);
    EXPECT_EQ(member(L"Placement").Matrix().AsMatrix().rows[3].x, 0.0f) << "a single value is no list";
}

// A copy needs a valid source of the same kind. With an invalid source or another kind the target
// keeps its value, and the call still returns the handle, so calls can be chained.
TEST_F(AttributeValuesTest, CopyValueTakesTheSourceValueOfTheSameType)
{
    member(L"Lengths").SetFloat(KQutils::Vector<float>{1, 2});
    member(L"Length").SetFloat(4.0f);
    const XObject other = another(L"other");
    XAttribute copyLengths(other, std::wstring(L"Lengths"));
    copyLengths.CopyValue(member(L"Lengths"));
    EXPECT_EQ(copyLengths.ArraySize(), 2);
    EXPECT_EQ(copyLengths.Float(1), 2.0f);
    XAttribute copyLength(other, std::wstring(L"Length"));
    copyLength.CopyValue(member(L"Length")).CopyValue(XAttribute());
    EXPECT_EQ(copyLength.Float(), 4.0f);
    // Labels is still empty here, so a copy that went through would have left the target without
    // its two elements.
    copyLengths.CopyValue(member(L"Labels"));
    EXPECT_EQ(copyLengths.ArraySize(), 2) << "another kind changes nothing";
}

// Every mutator of the handle family first asks whether the owning object
// is editable. CopyValue and the texture operations once did not.
TEST_F(AttributeValuesTest, MutatorsLeaveAttributesOfNonEditableObjectsUnchanged)
{
    // All contents are written before lock, since afterwards the setters would be refused. They
    // give the mutators something to change: a reference to clear, elements to delete and pixels
    // to overwrite.
    const XObject other = another(L"other");
    member(L"Length").SetFloat(1.5f);
    member(L"Lengths").SetFloat(KQutils::Vector<float>{3, 1});
    member(L"Counts").SetInteger(KQutils::Vector<int>{1});
    member(L"Labels").AddString(L"a");
    member(L"Target").SetObjectRef(other);
    member(L"Targets").AddObjectRef(other);
    member(L"Entries").AddAttribute();
    member(L"Image").Attribute(L"Pixels").SetArraySize(2);
    XAttribute(other, std::wstring(L"Length")).SetFloat(9.0f);
    // Only the node named "values" is locked. The node "other" can still be edited, so its 9.0 is
    // an ordinary source for CopyValue.
    lock();

    const unsigned char bytes[] = {1, 2};
    // Makes a texture handle for the same attribute from its database and id, so the texture
    // operations act on the very attribute that is compared afterwards.
    const auto texture = [](const XAttribute& a) { return XTextureAttribute(a.Database(), a.AttributeID()); };
    struct Case {
        const char* label;
        const wchar_t* member;
        /// The mutator's boolean result where it has one, else false.
        std::function<bool(XAttribute&)> mutate;
    };
    const XAttribute source(other, std::wstring(L"Length"));
    // Every row changes nothing only because of the lock: SetFloat would turn 1.5 into 2, and the
    // enumeration row would take Mode from its default 1 to 0. A new row needs contents that its
    // call would really alter.
    const Case cases[] = {
        {"SetFloat", L"Length", [](XAttribute& a) { a.SetFloat(2.0f); return false; }},
        {"SetDisplayFloat", L"Length", [](XAttribute& a) { a.SetDisplayFloat(2.0f); return false; }},
        {"CopyValue", L"Length", [&](XAttribute& a) { a.CopyValue(source); return false; }},
        {"SetString", L"Labels", [](XAttribute& a) { a.SetString(L"b"); return false; }},
        {"SetEnumeration by name", L"Mode", [](XAttribute& a) { a.SetEnumeration(L"linear Coupled"); return false; }},
        {"SetFloat list", L"Lengths", [](XAttribute& a) { a.SetFloat(KQutils::Vector<float>{7}); return false; }},
        {"SetMatrix list", L"Placements", [](XAttribute& a) { a.SetMatrix(KQutils::Vector<XMatrix>{XMatrix()}); return false; }},
        {"SetInteger pointer", L"Counts", [](XAttribute& a) { const int v[] = {5}; a.SetInteger(v, 1); return false; }},
        {"AddFloat", L"Lengths", [](XAttribute& a) { a.AddFloat(7); return false; }},
        {"InsertString", L"Labels", [](XAttribute& a) { a.InsertString(L"x", 0); return false; }},
        {"SetArraySize", L"Lengths", [](XAttribute& a) { return a.SetArraySize(5); }},
        {"AddValue", L"Lengths", [](XAttribute& a) { return a.AddValue(); }},
        {"InsertValue", L"Lengths", [](XAttribute& a) { return a.InsertValue(0); }},
        {"Delete", L"Lengths", [](XAttribute& a) { return a.Delete(0); }},
        {"AddAttribute", L"Entries", [](XAttribute& a) { return a.AddAttribute(); }},
        {"Clear array", L"Lengths", [](XAttribute& a) { a.Clear(); return false; }},
        {"Clear reference", L"Target", [](XAttribute& a) { a.Clear(); return false; }},
        {"ClearObjectRef", L"Targets", [](XAttribute& a) { a.ClearObjectRef(0); return false; }},
        {"SetWidthHeightDepth", L"Image",
         [&](XAttribute& a) { texture(a).SetWidthHeightDepth(4, 4, 1); return false; }},
        {"SetPixels", L"Image", [&](XAttribute& a) { texture(a).SetPixels(bytes, 2); return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XAttribute attribute = member(c.member);
        // The copy is taken anew for each row, just before the call, so a change is charged to the
        // mutator that made it. The unique_ptr owns the copy and frees it at the end of the row.
        const std::unique_ptr<db::Attribute> before(attribute.getAttribute()->makeCopy());
        ASSERT_NE(before, nullptr);
        // This says something only for rows that pass on the call's own result, such as
        // SetArraySize or Delete; the others return a fixed false and rely on the comparison
        // below.
        EXPECT_FALSE(c.mutate(attribute));
        EXPECT_TRUE(attribute.getAttribute()->compare(*before));
    }
}

} // namespace attribute_values_test
} // namespace KQX::test
