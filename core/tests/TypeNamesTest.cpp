// The name tables: labels of object and attribute names and back, and the
// names of attribute types and unit codes.

#include "core/objects/XAttribute.h"
#include "core/objects/XTypeNames.h"

#include <gtest/gtest.h>

#include <string>

namespace KQX::test {
namespace type_names_test {

// These tests pin down the texts of the name tables with lists of inputs and expected results.
// Object and attribute names are turned into labels, attribute labels are turned back into an
// internal form, and numeric codes of attribute types and units are looked up as names. The
// functions are called directly, with no database or fixture, so the cases do not depend on each
// other or on their order.
struct NameCase {
    std::wstring internal;
    std::wstring label;
};

TEST(TypeNamesTest, ObjectLabelsPutASpaceBeforeEachCapitalThatStartsAWord)
{
    const NameCase cases[] = {
        {L"PhysicsJoint", L"Physics Joint"},
        {L"IKHandle", L"IK Handle"},
        {L"JointIKParams", L"JointIK Params"},
        {L"Object", L"Object"},
        {L"ABC", L"ABC"},
        {L"A", L"A"},
        {L"", L""},
        {L"rightArm2", L"right Arm2"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(objectDisplayName(c.internal), c.label) << c.internal;
}

TEST(TypeNamesTest, AttributeLabelsAndTheirInternalFormsBothWays)
{
    // Label of the internal name, and the internal form the label turns
    // back into: spaces go, " > " does not become "." again.
    struct Case {
        std::wstring internal;
        std::wstring label;
        std::wstring back;
    };
    // Attribute labels differ from object labels: a full stop becomes " > ", and an index is set
    // off by a space before its bracket. A capital after a digit gets no space, as "Swing1Angle"
    // shows. The way back just drops spaces, so "a.b" becomes "a > b" and then "a>b", which is not
    // the name it started from.
    const Case cases[] = {
        {L"PhysicsJoint", L"Physics Joint", L"PhysicsJoint"},
        {L"IKHandle", L"IK Handle", L"IKHandle"},
        {L"rootJoint.IKParams", L"root Joint > IK Params", L"rootJoint>IKParams"},
        {L"Values[3]", L"Values [3]", L"Values[3]"},
        {L"jointLimit", L"joint Limit", L"jointLimit"},
        {L"PhysicsJoint.LimitStiffness", L"Physics Joint > Limit Stiffness", L"PhysicsJoint>LimitStiffness"},
        {L"a.b", L"a > b", L"a>b"},
        {L"Swing1Angle", L"Swing1Angle", L"Swing1Angle"},
        {L"A", L"A", L"A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XAttribute::ConvertToDisplayName(c.internal), c.label) << c.internal;
        // The label is the input here, not the internal name, so this checks the second step of
        // the trip alone.
        EXPECT_EQ(XAttribute::ConvertToInternalName(c.label), c.back) << c.internal;
    }
    EXPECT_EQ(XAttribute::ConvertToInternalName(L" x"), L"x");
    // A lone space is the exception: it comes back unchanged and does not become an empty name.
    EXPECT_EQ(XAttribute::ConvertToInternalName(L" "), L" ");
}

TEST(TypeNamesTest, AttributeTypeNamesAreTheStoredOnesMisspellingsIncluded)
{
    // Codes 1 to 25 have names; 0, 26 and -1 lie just outside and give an empty string. The odd
    // spellings for 13 and 14 are the expected values, so putting them right in the table makes
    // this test fail.
    const std::pair<int, std::wstring> cases[] = {
        {1, L"Integer"},        {2, L"Boolean"},      {3, L"Enumeration"},   {4, L"Float"},
        {5, L"Double"},         {6, L"String"},       {7, L"Vector3"},       {8, L"Matrix"},
        {9, L"Pointer"},        {10, L"IntegerArray"}, {11, L"BooleanArray"}, {12, L"EnumerationArray"},
        {13, L"FloatArrat"},    {14, L"DoulbrArray"}, {15, L"StringArray"},  {16, L"Vector3Array"},
        {17, L"Matrix34Array"}, {18, L"PointerArray"}, {19, L"NodeContainer"}, {20, L"AttributeArray"},
        {21, L"Compound"},      {22, L"Node"},        {23, L"EmbeddedNode"}, {24, L"Quaternion"},
        {25, L"QuaternionArray"}, {0, L""},           {26, L""},             {-1, L""},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(attributeTypeName(type), name) << "type " << type;
}

TEST(TypeNamesTest, UnitNamesFollowTheStoredUnitCodes)
{
    // Unlike the attribute types, 0 is a valid code here. The list is a sample with gaps, with 22
    // and -1 as the codes outside the range that give an empty name.
    const std::pair<int, std::wstring> cases[] = {
        {0, L"dimensionless"}, {3, L"external"},  {5, L"linear"},          {6, L"velocity"},
        {8, L"volume"},        {9, L"angular"},   {12, L"time"},           {13, L"mass"},
        {19, L"angularStiffness"}, {21, L"framerate"}, {22, L""},          {-1, L""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(unitKindName(code), name) << "code " << code;
}

} // namespace type_names_test
} // namespace KQX::test
