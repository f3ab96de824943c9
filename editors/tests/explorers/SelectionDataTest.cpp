// The per-type selection record: paths in order, attribute names once each,
// their paths per object, out-of-range reads, and the item label.
#include "editors/explorers/XSelectionData.h"

#include "core/objects/XJoint.h"
#include "editors/tests/EditorFixture.h"

#include <gtest/gtest.h>

namespace SelectionDataTest {

using KQXUI::XSelectionData;

// Adds nothing to the fixture it derives from. It gives these tests a suite name of their own, and
// they use the inherited scene and its make() helper.
class SelectionDataTest : public KQXUI::test::EditorFixture {};

TEST_F(SelectionDataTest, AttributeNamesAreKeptOnceWithTheirPaths)
{
    XSelectionData record(&scene(), L"Joint");
    record.addAttributePath(L"|a.rotateX", L"Rotate X");
    record.addAttributePath(L"|a.length", L"Length");
    record.addAttributePath(L"|b.rotateX", L"Rotate X");
    // An entry needs both a path and a name. This add and the next lack one of them, so five adds
    // leave two names.
    record.addAttributePath(L"", L"Ignored");
    record.addAttributePath(L"|c.ignored", L"");
    ASSERT_EQ(record.getAttributeNameCount(), 2);
    EXPECT_EQ(record.getAttributeNameAt(0), L"Rotate X") << "first seen first until sorted";
    record.sortAttributeNames();
    EXPECT_EQ(record.getAttributeNameAt(0), L"Length");
    EXPECT_EQ(record.getAttributeNameAt(1), L"Rotate X");
    // Sorting moved the names only: each name still has its paths in the order they were added, so
    // index 1 is the second Rotate X path.
    EXPECT_EQ(record.getAttributePathCount(L"Rotate X"), 2);
    EXPECT_EQ(record.getAttributePathAt(L"Rotate X", 1), L"|b.rotateX");
    EXPECT_EQ(record.getAttributePathCount(L"Ignored"), 0);
}

TEST_F(SelectionDataTest, OutOfRangeReadsGiveEmptyTexts)
{
    XSelectionData record(&scene(), L"Joint");
    record.addObjectPath(L"");
    EXPECT_EQ(record.getObjectCount(), 0) << "an empty path is not added";
    record.addObjectPath(L"|missing");
    record.addAttributePath(L"|missing.x", L"X");
    // The record holds one object and one attribute path, so only index 0 is valid: -1 lies below
    // the range, 1 is the first index past it and 1000 is far beyond.
    for (int index : {-1, 1, 1000}) {
        EXPECT_EQ(record.getObjectPathAt(index), L"");
        EXPECT_EQ(record.getObjectNameAt(index), L"");
        EXPECT_EQ(record.getAttributeNameAt(index), L"");
        EXPECT_EQ(record.getAttributePathAt(L"X", index), L"");
    }
    EXPECT_EQ(record.getAttributePathAt(L"Unknown", 0), L"");
    // Index 0 is in range here, so the empty text comes from looking the path up in the scene.
    EXPECT_EQ(record.getObjectNameAt(0), L"") << "no such object in the scene";
    EXPECT_EQ(XSelectionData(nullptr, L"Joint").getObjectNameAt(0), L"");
}

TEST_F(SelectionDataTest, TheLabelNamesOneObjectOrCountsSeveral)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"knee");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"hip");
    XSelectionData record(&scene(), L"Joint");
    EXPECT_EQ(record.getLabel(), L"");
    record.addObjectPath(a.Path());
    EXPECT_EQ(record.getLabel(), L"Joint: knee");
    // From the second object on, the label gives the count in place of a name, while each name can
    // still be read by its index.
    record.addObjectPath(b.Path());
    EXPECT_EQ(record.getLabel(), L"Joint: Multiple (2)");
    EXPECT_EQ(record.getObjectNameAt(1), L"hip");
}

} // namespace SelectionDataTest
