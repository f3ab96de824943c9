// Arrays through attribute handles: sizes, growing, inserting, deleting
// and clearing, sorted reads and searches, and the members of composites.

#include "core/tests/AttributeValuesFixture.h"

#include "core/objects/XObject.h"
#include "core/values/XQuaternion.h"
#include "database/attributes/PointerAttribute.h"
#include "database/containers/PointerArrayAttribute.h"

#include <cmath>
#include <limits>

namespace KQX::test {
namespace attribute_arrays_test {

using AttributeArraysTest = AttributeValuesFixture;

// Sizes are asked of a compound, a single value, an empty handle and an array. Only the array
// accepts a new size. The others answer with a count or zero, so a zero does not tell an empty
// array from something that is no array.
TEST_F(AttributeArraysTest, SizesCountElementsOrMembersAndRefuseNegativeSizes)
{
    EXPECT_EQ(member(L"Image").ArraySize(), 4) << "a compound counts its members";
    EXPECT_EQ(member(L"Length").ArraySize(), 0);
    EXPECT_EQ(XAttribute().ArraySize(), 0);

    XAttribute counts = member(L"Counts");
    ASSERT_TRUE(counts.SetArraySize(3));
    KQutils::Vector<int> values;
    counts.Integers(values);
    // The values come from the array's default of 7, not from zero-filling. A change to that
    // default in the fixture has to be matched here.
    EXPECT_EQ(values, (KQutils::Vector<int>{7, 7, 7})) << "new elements are the defaults";
    // A negative size once wrapped to a huge count.
    EXPECT_FALSE(counts.SetArraySize(-1));
    // The refused resize must leave the three elements from the earlier call in place. Checking
    // the return value alone would miss an array that was emptied or cut.
    EXPECT_EQ(counts.ArraySize(), 3);
    EXPECT_FALSE(member(L"Length").SetArraySize(2));
}

TEST_F(AttributeArraysTest, AddValueAndAddAttributeGrowOnlyTheirKindsOfArray)
{
    // The two flags are the expected return values and also the expected growth, one element for
    // each true flag.
    struct Case {
        const wchar_t* member;
        bool addsValue;
        bool addsAttribute;
    };
    // Entries accepts both calls and ends two elements larger, while Targets grows only through
    // AddAttribute. The single value and the compound refuse both.
    const Case cases[] = {
        {L"Lengths", true, false}, {L"Labels", true, false}, {L"Spins", true, false},
        {L"Entries", true, true},  {L"Targets", false, true}, {L"Length", false, false},
        {L"Group", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member);
        XAttribute attribute = member(c.member);
        // The size is taken before the calls because a compound starts with a nonzero count, so
        // the expectation has to be relative.
        const int size = attribute.ArraySize();
        EXPECT_EQ(attribute.AddValue(), c.addsValue);
        EXPECT_EQ(attribute.AddAttribute(), c.addsAttribute);
        // For Entries this is size + 1 + 1, for Length size + 0 + 0. It also catches a call that
        // answers false and grows the array anyway.
        EXPECT_EQ(attribute.ArraySize(), size + (c.addsValue ? 1 : 0) + (c.addsAttribute ? 1 : 0));
    }
    EXPECT_EQ(member(L"Spins").Quaternion(0).W(), 1.0f) << "the default element";
}

// The accepted range differs between the two edits: an insert may use any index from 0 to the size
// inclusive, a delete only an index of an existing element. The steps build on each other, so
// reordering them changes the expected contents.
TEST_F(AttributeArraysTest, InsertPutsElementsBeforeTheIndexAndDeleteRemovesThem)
{
    XAttribute labels = member(L"Labels");
    labels.AddString(L"a").AddString(L"b").InsertString(L"x", 1);
    EXPECT_EQ(labels.Strings(), (std::vector<std::wstring>{L"a", L"x", L"b"}));
    // An index past the end is refused by the array; that is no success.
    EXPECT_FALSE(labels.InsertValue(9));
    EXPECT_FALSE(labels.InsertValue(-1));
    // InsertString hands back no success flag here, so its refusal shows only in the size staying
    // at 3.
    labels.InsertString(L"y", 9);
    EXPECT_EQ(labels.ArraySize(), 3);
    // With three elements, 3 is the largest index an insert accepts. The new element is an empty
    // string.
    EXPECT_TRUE(labels.InsertValue(3)) << "at the end appends";
    EXPECT_EQ(labels.String(3), L"");

    const XObject other = another(L"other");
    XAttribute targets = member(L"Targets");
    targets.AddObjectRef(other);
    // The reference already stored moves from index 0 to index 1 to make room for the null one.
    EXPECT_TRUE(targets.InsertValue(0));
    const KQutils::Vector<XObject> refs = targets.ObjectRefs();
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_FALSE(refs[0].IsValid()) << "a null reference goes first";
    EXPECT_EQ(refs[1], other);
    // Targets now holds other, null, other. The delete of index 0 further down counts on these
    // three elements.
    targets.InsertObjectRef(other, 0);
    EXPECT_EQ(targets.ObjectRef(0), other);

    // Lengths gets an element first, so its insert shows the shift: 1 is added, 2 goes in at index
    // 0 and is read back from there.
    member(L"Lengths").AddFloat(1).InsertFloat(2, 0);
    member(L"Counts").InsertInteger(5, 0);
    member(L"Flags").InsertBoolean(true, 0);
    member(L"Modes").InsertEnumeration(1, 0);
    member(L"Precises").InsertDouble(0.5, 0);
    member(L"Offsets").InsertVector(XVector3(1, 1, 1), 0);
    EXPECT_EQ(member(L"Lengths").Float(0), 2.0f);
    EXPECT_EQ(member(L"Counts").Integer(0), 5);
    EXPECT_TRUE(member(L"Flags").Boolean(0));
    EXPECT_EQ(member(L"Modes").Enumeration(0), 1);
    EXPECT_EQ(member(L"Precises").Double(0), 0.5);
    EXPECT_EQ(member(L"Offsets").Vector(0).Y(), 1.0f);
    // An array of compounds takes the untyped insert, but a single value and a plain compound
    // refuse it even at index 0.
    EXPECT_TRUE(member(L"Entries").InsertValue(0));
    EXPECT_FALSE(member(L"Length").InsertValue(0));
    EXPECT_FALSE(member(L"Group").InsertValue(0));

    // Labels holds a, x, b and an empty string at this point, so index 1 is the x.
    EXPECT_TRUE(labels.Delete(1));
    EXPECT_EQ(labels.Strings(), (std::vector<std::wstring>{L"a", L"b", L""}));
    // Without an argument the first element goes: a, b and the empty string become b and the empty
    // string.
    EXPECT_TRUE(labels.Delete());
    // An index outside the array removes nothing and says so.
    EXPECT_FALSE(labels.Delete(5));
    EXPECT_FALSE(labels.Delete(-1));
    EXPECT_EQ(labels.Strings(), (std::vector<std::wstring>{L"b", L""}));
    EXPECT_TRUE(targets.Delete(0));
    EXPECT_EQ(targets.ArraySize(), 2);
    EXPECT_FALSE(member(L"Length").Delete());
}

TEST_F(AttributeArraysTest, ClearEmptiesArraysAndNullsAReference)
{
    XAttribute lengths = member(L"Lengths");
    lengths.SetFloat(KQutils::Vector<float>{1, 2, 3, 4});
    lengths.Clear();
    EXPECT_EQ(lengths.ArraySize(), 0);

    XAttribute target = member(L"Target");
    target.SetObjectRef(another(L"other")).Clear();
    // The stored pointer is read from the underlying attribute, because an invalid object handle
    // could also come from a failed look-up.
    EXPECT_EQ(target.getAttribute()->asPointer()->getValue(), nullptr);
}

// Sorted reads take an index into the sorted order, while the finds answer an index into the
// stored order. The data is stored unsorted and with duplicates so that the two cannot be
// confused.
TEST_F(AttributeArraysTest, SortedReadsLeaveTheStoredOrderAndFindsGiveFirstIndices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    member(L"Lengths").SetFloat(KQutils::Vector<float>{3, 1, 2});
    member(L"Precises").SetDouble(KQutils::Vector<double>{0.5, -1, 0.5});
    member(L"Counts").SetInteger(KQutils::Vector<int>{9, 4, 4});
    member(L"Labels").AddString(L"b").AddString(L"B").AddString(L"a");
    member(L"Length").SetFloat(6);

    EXPECT_EQ(member(L"Lengths").SortedFloat(0), 1.0f);
    // The sorted order is 1, 2, 3. Index 2 of the stored order would give 2 instead.
    EXPECT_EQ(member(L"Lengths").SortedFloat(2), 3.0f);
    KQutils::Vector<float> stored;
    member(L"Lengths").Floats(stored);
    EXPECT_EQ(stored, (KQutils::Vector<float>{3, 1, 2})) << "the stored order stays";
    EXPECT_EQ(member(L"Lengths").SortedFloat(3), 0.0f) << "past the end";
    EXPECT_EQ(member(L"Precises").SortedDouble(1), 0.5);
    // The index defaults to 0, and 9, 4, 4 sorts to 4, 4, 9.
    EXPECT_EQ(member(L"Counts").SortedInteger(), 4);
    // Upper-case letters have smaller code units than lower-case ones, so b, B, a sorts to B, a,
    // b.
    EXPECT_EQ(member(L"Labels").SortedString(0), L"B") << "code-unit order";
    EXPECT_EQ(member(L"Labels").SortedString(2), L"b");
    EXPECT_EQ(member(L"Length").SortedFloat(4), 6.0f) << "a single value is itself";
    // Integers are not converted for a float read: the array has elements, yet the answer is the
    // neutral zero. FindFloat on the same array likewise gives -1, although it holds a 4.
    EXPECT_EQ(member(L"Counts").SortedFloat(), 0.0f) << "another kind";

    EXPECT_EQ(member(L"Lengths").FindFloat(2), 2);
    EXPECT_EQ(member(L"Lengths").FindFloat(5), -1);
    EXPECT_EQ(member(L"Precises").FindDouble(0.5), 0);
    // The 4 is stored at indices 1 and 2, and the lower one is the answer.
    EXPECT_EQ(member(L"Counts").FindInteger(4), 1);
    EXPECT_EQ(member(L"Labels").FindString(L"a"), 2);
    // A single value is searched like an array of one element, so a match is index 0 and a miss is
    // -1.
    EXPECT_EQ(member(L"Length").FindFloat(6), 0);
    EXPECT_EQ(member(L"Length").FindFloat(7), -1);
    EXPECT_EQ(member(L"Counts").FindFloat(4), -1);
    EXPECT_EQ(XAttribute().FindInteger(0), -1);

    // NaN has no order of its own: it sorts after every number.
    std::vector<float> withNaN(40, 5.0f);
    // Indices 0, 3, up to 39 become NaN, 14 of the 40 elements. A plain less-than gives no valid
    // ordering for a sort once NaN is mixed with numbers, so they are spread through the data
    // rather than put at one end.
    for (std::size_t i = 0; i < withNaN.size(); i += 3)
        withNaN[i] = nan;
    // Index 7 is no multiple of 3, so this replaces a 5 and not a NaN. The sorted order is then
    // -2, twenty-five 5s and fourteen NaNs.
    withNaN[7] = -2.0f;
    member(L"Lengths").SetFloat(KQutils::Vector<float>(withNaN.begin(), withNaN.end()));
    EXPECT_EQ(member(L"Lengths").SortedFloat(0), -2.0f);
    EXPECT_EQ(member(L"Lengths").SortedFloat(1), 5.0f);
    EXPECT_TRUE(std::isnan(member(L"Lengths").SortedFloat(39)));
}

// Successful look-ups come first and must log nothing. The failing ones follow, and their messages
// are counted one by one.
TEST_F(AttributeArraysTest, MembersOfCompositesAndTheErrorsThatNameThem)
{
    const XAttribute group = member(L"Group");
    EXPECT_EQ(group.AttributeCount(), 3);
    EXPECT_EQ(member(L"Length").AttributeCount(), 0);
    EXPECT_EQ(group.Attribute(1).Integer(), 2);
    EXPECT_EQ(group.Attribute(L"C").Integer(), 3);
    EXPECT_EQ(group.Attribute(L"C").ParentAttribute(), group);
    EXPECT_EQ(&group.Attribute(0).Database(), &probe);
    // The vector starts with one invalid handle. A final size of 3 rather than 4 shows that the
    // call replaces the contents instead of appending.
    KQutils::Vector<XAttribute> members{XAttribute()};
    group.Attributes(members);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[2].Name(), L"C");
    // This has to stay ahead of the failing look-ups, which add lines to the same log.
    EXPECT_TRUE(logger.lines.empty());

    EXPECT_FALSE(group.Attribute(7).IsValid());
    EXPECT_EQ(logger.count(L"Unable to find an attribute with the index of \"7\" in the composite attribute \"" +
                           group.Path() + L"\"."),
              1);
    EXPECT_FALSE(group.Attribute(L"Z").IsValid());
    EXPECT_EQ(logger.count(L"Unable to find an attribute named \"Z\" in the composite attribute \"" + group.Path() +
                           L"\"."),
              1);
    // A single value gets a message of its own, which says that it has no members rather than that
    // the index is wrong.
    EXPECT_FALSE(member(L"Length").Attribute(0).IsValid());
    EXPECT_EQ(logger.count(member(L"Length").Path() + L" is not a composite attribute"), 1);
    // The log already has lines from the checks above, so silence is measured against the present
    // count.
    const std::size_t lines = logger.lines.size();
    EXPECT_FALSE(XAttribute().Attribute(0).IsValid());
    EXPECT_EQ(logger.lines.size(), lines) << "an invalid handle logs nothing";
}

} // namespace attribute_arrays_test
} // namespace KQX::test
